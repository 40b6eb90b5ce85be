/*
 * Takes a grid as a flat, comparable record and compares two such records. De walks every slot row
 * by row and keeps only occupied ones, with 1-based positions and as many texts and values as the
 * cell counts. DeOctets reads the bytes into a fresh grid and records it only if the read was
 * complete. Difference stops at the first mismatch, checked in a fixed order: sizes, options, the
 * sequence of cells, and then per cell its position, type, name, texts and, when asked, its values
 * compared bit for bit.
 */
#include "tests/session/EtatDocument.h"

#include "model/CTableau.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

std::string Position(int64_t rangee, int64_t colonne)
{
    // Positions are printed as stored, and they are already 1-based.
    return "(rangée " + std::to_string(rangee) + ", colonne " + std::to_string(colonne) + ")";
}

// A file keeps the bits of a value: -0 and NaN must come back as they went.
bool MemesBits(double a, double b)
{
    // Unlike ==, a bytewise comparison tells -0.0 from 0.0 and finds an identical NaN equal to
    // itself.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

EtatDocument EtatDocument::De(const CTableau& t)
{
    EtatDocument e;
    e.nbRangees = t.NbRangees;
    e.nbColonnes = t.NbColonnes;
    e.hautRangees = t.HautRangees;
    e.largColonnes = t.LargColonnes;
    // The order of this array fixes the meaning of each index that Difference prints as "option
    // i".
    const int64_t options[5] = {t.SensLectHori, t.SensLectVerti, t.AffContour, t.AffSurface, t.AffSurfGris};
    std::copy(std::begin(options), std::end(options), e.options);
    for (int64_t r = 0; r < t.NbRangees; ++r)
        for (int64_t c = 0; c < t.NbColonnes; ++c) {
            const CCellule* cellule = t.DataBrute(r, c);
            if (!cellule)
                continue;
            Cellule vue;
            // Stored 1-based to match the numbering Position prints and the session's cell names.
            vue.rangee = r + 1;
            vue.colonne = c + 1;
            vue.type = cellule->Type;
            vue.nom = cellule->Nom;
            // NbVal is clamped into [0, Capacite]. A count of 7 with capacity 5 keeps 5 entries,
            // and a negative count keeps none. Texts and values therefore always get the same
            // length.
            const size_t n = static_cast<size_t>(std::clamp<int64_t>(cellule->NbVal, 0, cellule->Capacite()));
            vue.textes.assign(cellule->Texte.begin(), cellule->Texte.begin() + static_cast<std::ptrdiff_t>(n));
            vue.valeurs.assign(cellule->ValNum.begin(), cellule->ValNum.begin() + static_cast<std::ptrdiff_t>(n));
            e.cellules.push_back(std::move(vue));
        }
    return e;
}

bool EtatDocument::DeOctets(const std::string& octets, EtatDocument& etat)
{
    // Each read uses a new grid, so nothing from an earlier read can mix into this one.
    auto tableau = std::make_shared<CTableau>();
    // Any outcome but a complete read, a partial one included, is treated as a failure, and etat
    // is left untouched.
    if (tableau->ReadTableau(octets) != CTableau::Lecture::Complete)
        return false;
    etat = De(*tableau);
    return true;
}

std::string EtatDocument::Difference(const EtatDocument& autre, bool valeurs) const
{
    std::ostringstream d;
    // Sizes are compared first, and a size mismatch ends the comparison: with different sizes the
    // cells could not be matched up.
    if (nbRangees != autre.nbRangees || nbColonnes != autre.nbColonnes || hautRangees != autre.hautRangees
        || largColonnes != autre.largColonnes) {
        d << "tailles " << nbRangees << "x" << nbColonnes << " " << hautRangees << "/" << largColonnes << " contre "
          << autre.nbRangees << "x" << autre.nbColonnes << " " << autre.hautRangees << "/" << autre.largColonnes;
        return d.str();
    }
    for (int i = 0; i < 5; ++i)
        if (options[i] != autre.options[i]) {
            d << "option " << i << " : " << options[i] << " contre " << autre.options[i];
            return d.str();
        }
    // The loop runs to the longer list, so a cell that only one side has is reported by its
    // position.
    const size_t n = std::max(cellules.size(), autre.cellules.size());
    for (size_t i = 0; i < n; ++i) {
        if (i >= cellules.size())
            return "cellule en plus " + Position(autre.cellules[i].rangee, autre.cellules[i].colonne);
        if (i >= autre.cellules.size())
            return "cellule en moins " + Position(cellules[i].rangee, cellules[i].colonne);
        const Cellule& a = cellules[i];
        const Cellule& b = autre.cellules[i];
        // Both lists are row-major, so a position mismatch at the same index means one side lacks
        // a cell the other has.
        if (a.rangee != b.rangee || a.colonne != b.colonne)
            return "cellule " + Position(a.rangee, a.colonne) + " contre " + Position(b.rangee, b.colonne);
        const std::string ici = Position(a.rangee, a.colonne);
        if (a.type != b.type)
            return "type " + std::to_string(a.type) + " contre " + std::to_string(b.type) + " " + ici;
        if (a.nom != b.nom)
            return "nom « " + a.nom + " » contre « " + b.nom + " » " + ici;
        // Texts are compared over the common length; if that prefix is equal, the lists can only
        // differ in length.
        if (a.textes != b.textes) {
            for (size_t k = 0; k < std::min(a.textes.size(), b.textes.size()); ++k)
                if (a.textes[k] != b.textes[k])
                    return "texte " + std::to_string(k) + " « " + a.textes[k] + " » contre « " + b.textes[k] + " » "
                        + ici;
            return "nombre de textes " + ici;
        }
        // Without valeurs, two cells with equal texts count as the same cell.
        if (!valeurs)
            continue;
        // Equal texts mean equal counts, and De gives valeurs the same length as textes, so
        // b.valeurs[k] stays in range for records built by De.
        for (size_t k = 0; k < a.valeurs.size(); ++k)
            if (!MemesBits(a.valeurs[k], b.valeurs[k])) {
                d << "valeur " << k << " " << a.valeurs[k] << " contre " << b.valeurs[k] << " " << ici;
                return d.str();
            }
    }
    // An empty string means no difference was found.
    return {};
}
