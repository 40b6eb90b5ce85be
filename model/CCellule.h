#pragma once
#include "model/FormuleCompilee.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class CFluxEcriture;
class CFluxLecture;
class GLSink;
class Graphics;
struct ValeursMinMax;

// Cell type codes, as stored in the document file.
constexpr int32_t kCelVide = 0;
constexpr int32_t kCelText = 1;
constexpr int32_t kCelNum = 2;
constexpr int32_t kCelPt = 10;
constexpr int32_t kCelLigne = 11;
constexpr int32_t kCelPlanX = 20;
constexpr int32_t kCelPlanY = 21;
constexpr int32_t kCelPlanZ = 22;
constexpr int32_t kCelCube = 30;
constexpr int32_t kCelCyl = 40;
constexpr int32_t kCelFormeMin = 10;   // a code from here on is a shape

// Content of one grid slot: a list of parameters, each an entered text, a
// computed value and a label. Cells know nothing of the grid or their place.
class CCellule {
    // A form with the text it was built from, shared whole by a cell's
    // copies: a copy then holds one pointer per parameter, not a text too.
    struct FormuleMemorisee {
        FormuleMemorisee(const std::string& texte, std::string_view formule) : source(texte), forme(formule) {}
        std::string source;
        FormuleCompilee forme;
    };
    // Kept first, with Type to NbVal just below: the fields a recalculation
    // reads of every cell then share two cache lines instead of four.
    mutable std::vector<std::shared_ptr<const FormuleMemorisee>> m_Formules;
    mutable uint64_t m_Generation = NouvelleGeneration();

public:
    virtual ~CCellule() = default;

    int32_t Type = 0;
    bool bCalcul = false;   // every parameter was computed without error
    bool bError = false;    // the latest evaluation failed
    std::vector<double> ValNum = std::vector<double>(2, 0.0);
    std::vector<std::string> Texte = std::vector<std::string>(2);
    int32_t NbVal = 0;
    std::string Nom;
    std::vector<std::string> Commentaire = std::vector<std::string>(2);
    double kAlpha = 1.0;
    double kRed = 0.98;
    double kBlue = 0.72;
    double kGreen = 0.97;
    bool bAffTrait = false;

    virtual void Draw(Graphics& g, int64_t left, int64_t top, int64_t right, int64_t bottom);
    virtual std::string GetNom() const;
    virtual void SetNom(const std::string& nom);
    // Indexes outside the arrays are ignored (reads give "" or 0).
    virtual void SetTexte(const std::string& texte, int64_t index);
    virtual std::string GetTexte(int64_t index) const;
    virtual double GetValNum(int64_t index) const;
    virtual void SetValNum(double value, int64_t index);
    virtual void Draw3D(GLSink& gl, int64_t contour, int64_t surface);
    virtual void SetType(int64_t type);
    virtual int64_t GetType() const;
    virtual void Write(CFluxEcriture& flux) const;
    // False when the record is refused: a parameter count the arrays cannot
    // hold, or a stream that ends early. Nothing is stored past the arrays.
    virtual bool Read(CFluxLecture& flux);
    virtual void GetCaract();
    virtual void ScanMinMax(ValeursMinMax& v);
    virtual void Constructor() = 0;

    // Number of parameters the arrays can hold.
    int64_t Capacite() const;
    bool EstForme() const { return Type >= kCelFormeMin; }

    // The compiled form of parameter index's text, one leading "=" removed.
    // Built again whenever the text differs from the one it was built from,
    // so that a direct write to Texte cannot leave a stale form behind.
    const FormuleCompilee& Formule(int64_t index) const;
    void OublieFormules() const;
    // Brings the compiled form of every parameter a calculation evaluates up
    // to its text, as Formule(i) for each does; then FormulePreparee may read
    // them without comparing the texts again, until a text changes.
    void SynchroniseFormules() const
    {
        // Checked here, without a call: at each Calcul most cells' texts are
        // those their forms were built from.
        const auto n = static_cast<size_t>(NbVal);
        if (NbVal > 0 && n <= Texte.size() && n <= m_Formules.size()) {
            size_t i = 0;
            while (i < n && m_Formules[i] && MemeTexte(m_Formules[i]->source, Texte[i]))
                ++i;
            if (i == n)
                return;
        }
        SynchroniseParametres();
    }
    const FormuleCompilee& FormulePreparee(int64_t index) const
    {
        const auto i = static_cast<uint64_t>(index) < Texte.size() ? static_cast<size_t>(index) : Texte.size();
        return m_Formules[i]->forme;
    }
    // Changes whenever the compiled forms are built again or forgotten, and
    // differs from cell to cell (a copy keeps its original's forms and number).
    uint64_t GenerationFormules() const { return m_Generation; }

private:
    static uint64_t NouvelleGeneration();
    void SynchroniseParametres() const;

    // As ==, without a library call for the few characters of a formula.
    static bool MemeTexte(const std::string& a, const std::string& b)
    {
        const size_t n = a.size();
        if (n != b.size())
            return false;
        const char* x = a.data();
        const char* y = b.data();
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            if (!MemeMot<uint64_t>(x + i, y + i))
                return false;
        }
        if (i + 4 <= n) {
            if (!MemeMot<uint32_t>(x + i, y + i))
                return false;
            i += 4;
        }
        for (; i < n; ++i) {
            if (x[i] != y[i])
                return false;
        }
        return true;
    }
    template <typename Mot>
    static bool MemeMot(const char* x, const char* y)
    {
        Mot u = 0;
        Mot v = 0;
        std::memcpy(&u, x, sizeof u);
        std::memcpy(&v, y, sizeof v);
        return u == v;
    }
};
