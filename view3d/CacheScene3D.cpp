#include "view3d/CacheScene3D.h"

#include "model/CCellule.h"
#include "model/CTableau.h"
#include "view3d/GLSinkSommets.h"

#include <cstring>
#include <memory>

namespace {

uint64_t Bits(double v)
{
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

uint64_t Adresse(const void* p)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

} // namespace

void CacheScene3D::DessineCellules(const CTableau& t, GLSink& gl)
{
    for (int64_t r = 1; r <= t.NbRangees; ++r)
        for (int64_t c = 1; c <= t.NbColonnes; ++c)
            if (const std::shared_ptr<CCellule> cellule = t.Data(r - 1, c - 1))
                cellule->Draw3D(gl, t.AffContour, t.AffSurface);
}

// Everything a shape's drawing reads: its slot, the cell itself (a new cell
// may be of a class that draws otherwise), its type and every value, and the
// grid's options. Bits, not values: -0.0 and NaN must not compare equal to
// what they replaced.
void CacheScene3D::Cle(const CTableau& t, std::vector<uint64_t>& cle)
{
    cle.clear();
    cle.push_back(Adresse(&t));
    cle.push_back(static_cast<uint64_t>(t.NbRangees));
    cle.push_back(static_cast<uint64_t>(t.NbColonnes));
    cle.push_back(static_cast<uint64_t>(t.AffContour));
    cle.push_back(static_cast<uint64_t>(t.AffSurface));
    cle.push_back(static_cast<uint64_t>(t.AffSurfGris));
    for (int64_t r = 0; r < t.NbRangees; ++r)
        for (int64_t c = 0; c < t.NbColonnes; ++c) {
            const CCellule* cellule = t.DataBrute(r, c);
            if (!cellule)
                continue;
            cle.push_back(static_cast<uint64_t>(r * t.NbColonnes + c));
            cle.push_back(Adresse(cellule));
            cle.push_back(static_cast<uint64_t>(cellule->Type));
            cle.push_back(static_cast<uint64_t>(cellule->NbVal));
            cle.push_back(cellule->ValNum.size());
            for (double v : cellule->ValNum)
                cle.push_back(Bits(v));
        }
}

void CacheScene3D::Dessine(const CTableau& t)
{
    Cle(t, m_Courante);
    if (!m_Valide || m_Courante != m_Cle) {
        GLSinkSommets enregistreur(m_Scene);
        DessineCellules(t, enregistreur);
        enregistreur.Termine();
        m_Cle.swap(m_Courante);
        m_Valide = true;
        ++m_NbEnregistrements;
    }
    m_Scene.Dessine();
}
