// The compiler reads a formula the way EvalExpNum does, position by position,
// and emits for each step the operation the literal reading would perform
// then. Any error the reading meets makes the whole formula an error (the
// literal evaluator stops and returns 0), so a syntax error compiles to a
// program that always fails; only a reference's checks remain for evaluation.
#include "model/FormuleCompilee.h"

#include "model/CTableau.h"
#include "model/LectureFormule.h"
#include "model/Module1.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using Code = FormuleCompilee::Code;

// The literal evaluator's constants: the same truncated degree factor, the
// same nesting limit, the same bound on references.
constexpr double kDegresEnRadians = 0.017453292519943;
constexpr double kRadiansEnDegres = 57.29577951308232;
constexpr int kProfondeurMax = 200;
constexpr int64_t kIndexMax = std::numeric_limits<int32_t>::max();

constexpr int kFin = -1;

int Car(std::string_view text, int64_t position)
{
    if (position < 0 || static_cast<uint64_t>(position) >= text.size())
        return kFin;
    return static_cast<unsigned char>(text[static_cast<size_t>(position)]);
}

bool EstLettre(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool EstChiffre(int c) { return c >= '0' && c <= '9'; }


std::string_view Sous(std::string_view text, int64_t debut, int64_t longueur)
{
    return text.substr(static_cast<size_t>(debut), static_cast<size_t>(longueur));
}

// Both the evaluation and the folding of constants go through these, so a
// folded value is the one the evaluation would have computed.
double Binaire(Code code, double a, double b)
{
    switch (code) {
    case Code::Multiplie: return a * b;
    case Code::Ajoute: return a + b;
    default: return a - b;
    }
}

double Unaire(Code code, double x)
{
    switch (code) {
    case Code::PlusZero: return x + 0.0;
    case Code::ZeroMoins: return 0.0 - x;
    case Code::Inverse: return 1.0 / x;
    case Code::Sin: return std::sin(kDegresEnRadians * x);
    case Code::Cos: return std::cos(kDegresEnRadians * x);
    case Code::Tan: return std::tan(kDegresEnRadians * x);
    case Code::Sqr: return std::sqrt(x);
    case Code::Asn: return std::asin(x) * kRadiansEnDegres;
    default: return std::atan(x) * kRadiansEnDegres;
    }
}

bool EstBinaire(Code code)
{
    return code == Code::Multiplie || code == Code::Ajoute || code == Code::Soustrait;
}

} // namespace

// Why the emitted operations give the literal values bit for bit: a level
// keeps sum = 0, product = 1 and adds each term as (sign x product) x factor
// + sum. Multiplying by 1 and by -1 is exact and rounding is symmetric, so a
// term is its factors multiplied from left to right, negated for a "-"; the
// first term is still added to +0 (PlusZero, ZeroMoins), which matters for -0
// only; a later one is added or subtracted (s - t is s + (-t) exactly).
class CompilateurFormule {
public:
    explicit CompilateurFormule(FormuleCompilee& forme) : m_Forme(forme) {}

    bool Niveau(std::string_view formula, int profondeur)
    {
        if (formula.empty()) {
            Constante(0.0);
            return true;
        }

        bool negatif = false;
        int64_t position = 0;
        if (formula[0] == '-') {
            negatif = true;
            position = 1;
        } else if (formula[0] == '+') {
            position = 1;
        }

        bool operandeAttendu = true;
        bool valeurLue = false;
        bool inverse = false;    // the pending factor divides
        bool produit = false;    // a product of earlier factors is on the stack
        bool somme = false;      // a sum of earlier terms is on the stack

        const auto Terme = [&] {
            Facteur(inverse, produit);
            if (somme)
                Emet(negatif ? Code::Soustrait : Code::Ajoute);
            else
                Emet(negatif ? Code::ZeroMoins : Code::PlusZero);
            somme = true;
            produit = false;
            inverse = false;
        };

        for (;;) {
            const int c = Car(formula, position);
            if (c != kFin && EstFonctions(formula, position)) {
                if (valeurLue)
                    return false;
                if (!Fonction(LectureBlocFonction(formula, position), profondeur))
                    return false;
                valeurLue = true;
                operandeAttendu = false;
                continue;
            }

            if (c == '(') {
                if (valeurLue || profondeur >= kProfondeurMax)
                    return false;
                bool erreur = false;
                const std::string_view interieur = LectureParent(formula, position, erreur);
                if (erreur || !Niveau(interieur, profondeur + 1))
                    return false;
                valeurLue = true;
                operandeAttendu = false;
            } else if (c == ')') {
                return false;
            } else if (c == ' ') {
                ++position;
            } else if (c == '-' || c == '+') {
                if (operandeAttendu)
                    return false;
                Terme();
                negatif = (c == '-');
                ++position;
                operandeAttendu = true;
                valeurLue = false;
            } else if (c == kFin) {
                if (operandeAttendu)
                    return false;
                Terme();
                return true;
            } else if (c == '*' || c == '/') {
                if (operandeAttendu)
                    return false;
                Facteur(inverse, produit);
                produit = true;
                inverse = (c == '/');
                ++position;
                operandeAttendu = true;
                valeurLue = false;
            } else {
                if (valeurLue)
                    return false;
                if (!Element(LectureBlocElem(formula, position)))
                    return false;
                valeurLue = true;
                operandeAttendu = false;
            }
        }
    }

private:
    // The value on top becomes a factor of the product below it, if any.
    void Facteur(bool inverse, bool produit)
    {
        if (inverse)
            Emet(Code::Inverse);
        if (produit)
            Emet(Code::Multiplie);
    }

    bool Fonction(std::string_view appel, int profondeur)
    {
        std::string nom(appel.substr(0, 3));
        for (char& c : nom) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + ('a' - 'A'));
        }
        const std::string_view argument = appel.size() > 3 ? appel.substr(3) : std::string_view();
        if (!Niveau(argument, profondeur))
            return false;
        static const struct {
            const char* nom;
            Code code;
        } kFonctions[] = {{"sin", Code::Sin}, {"cos", Code::Cos}, {"tan", Code::Tan},
                          {"sqr", Code::Sqr}, {"asn", Code::Asn}, {"atn", Code::Atn}};
        for (const auto& f : kFonctions) {
            if (nom == f.nom) {
                Emet(f.code);
                return true;
            }
        }
        return false;
    }

    bool Element(std::string_view operand)
    {
        if (operand.empty() || !EstLettre(Car(operand, 0))) {
            std::string nombre(operand);
            if (!Module1::ValideNombre(nombre))
                return false;
            Constante(Module1::TexteEnDouble(nombre));
            return true;
        }

        int64_t position = 0;
        int64_t colonne = 0;
        while (EstLettre(Car(operand, position))) {
            const int lettre = Car(operand, position);
            const int majuscule = (lettre >= 'a') ? lettre - ('a' - 'A') : lettre;
            colonne = colonne * 26 + (majuscule - 64);
            if (colonne > kIndexMax)
                return false;
            ++position;
        }
        int64_t rangee = 0;
        for (;;) {
            const int c = Car(operand, position);
            if (!EstChiffre(c))
                return false;
            rangee = rangee * 10 + (c - '0');
            if (rangee > kIndexMax)
                return false;
            ++position;
            if (Car(operand, position) == kFin)
                break;
        }
        // Row 0 is outside every grid, and any error makes the whole formula
        // one; whether another slot is in the grid and calculated is known
        // only when evaluating.
        if (rangee < 1)
            return false;
        FormuleCompilee::Operation op{};
        op.code = Code::Cellule;
        op.rangee = static_cast<int32_t>(rangee);
        op.colonne = static_cast<int32_t>(colonne);
        m_Forme.Emet(op);
        return true;
    }

    static bool EstFonctions(std::string_view formula, int64_t position)
    {
        const std::string_view t = formula.substr(static_cast<size_t>(position), 4);
        return t.size() == 4 && t[3] == '(' && EstLettre(static_cast<unsigned char>(t[0]))
            && EstLettre(static_cast<unsigned char>(t[1])) && EstLettre(static_cast<unsigned char>(t[2]));
    }

    static std::string_view LectureBlocElem(std::string_view formula, int64_t& position)
    {
        const auto debut = static_cast<size_t>(std::clamp<int64_t>(position, 0, static_cast<int64_t>(formula.size())));
        size_t fin = formula.find_first_of("-+*/", debut);
        if (fin == std::string_view::npos)
            fin = formula.size();
        position = static_cast<int64_t>(fin);
        return formula.substr(debut, fin - debut);
    }

    static std::string_view LectureParent(std::string_view formula, int64_t& position, bool& error)
    {
        const auto taille = static_cast<int64_t>(formula.size());
        const int64_t debut = std::clamp<int64_t>(position, 0, taille) + 1;
        const Fermeture f = Ferme(formula, debut, 1);
        position = f.index + 1;
        if (f.profondeur != 0) {
            error = true;
            return {};
        }
        return Sous(formula, debut, f.index - debut);
    }

    static std::string_view LectureBlocFonction(std::string_view formula, int64_t& position)
    {
        const auto taille = static_cast<int64_t>(formula.size());
        const int64_t debut = std::clamp<int64_t>(position, 0, taille);
        const Fermeture f = Ferme(formula, debut, 0);
        position = f.index + 1;
        const int64_t fin = std::min(f.index + 1, taille);
        return Sous(formula, debut, fin - debut);
    }

    void Constante(double valeur)
    {
        FormuleCompilee::Operation op{};
        op.code = Code::Constante;
        op.valeur = valeur;
        m_Forme.Emet(op);
    }

    void Emet(Code code)
    {
        FormuleCompilee::Operation op{};
        op.code = code;
        m_Forme.Emet(op);
    }

    FormuleCompilee& m_Forme;
};

FormuleCompilee::FormuleCompilee(std::string_view formula)
{
    CompilateurFormule compilateur(*this);
    if (!compilateur.Niveau(formula, 0)) {
        m_Code.assign(1, Operation{Code::Echec, 0, 0, 0.0});
        m_PileMax = 0;
    }
    m_Code.shrink_to_fit();
}

void FormuleCompilee::Emet(Operation op)
{
    const auto Constante = [](const Operation& o) { return o.code == Code::Constante; };
    if (op.code == Code::Constante || op.code == Code::Cellule) {
        m_Code.push_back(op);
        m_PileMax = std::max(m_PileMax, ++m_Pile);
        return;
    }
    if (EstBinaire(op.code)) {
        --m_Pile;
        const size_t n = m_Code.size();
        if (n >= 2 && Constante(m_Code[n - 1]) && Constante(m_Code[n - 2])) {
            m_Code[n - 2].valeur = Binaire(op.code, m_Code[n - 2].valeur, m_Code[n - 1].valeur);
            m_Code.pop_back();
            return;
        }
        // A constant on top is the right operand: one operation instead of two.
        if (n >= 1 && Constante(m_Code[n - 1])) {
            m_Code[n - 1].code = op.code == Code::Multiplie ? Code::MultiplieConstante
                : op.code == Code::Ajoute                   ? Code::AjouteConstante
                                                            : Code::SoustraitConstante;
            return;
        }
    } else if (!m_Code.empty() && Constante(m_Code.back())) {
        m_Code.back().valeur = Unaire(op.code, m_Code.back().valeur);
        return;
    }
    m_Code.push_back(op);
}

double FormuleCompilee::EvalueGrandePile(const CTableau& grille, bool& error) const
{
    std::vector<double> pile(static_cast<size_t>(m_PileMax));
    return Execute(grille, error, pile.data());
}

double FormuleCompilee::Execute(const CTableau& grille, bool& error, double* pile) const
{
    double* sommet = pile;   // one past the top
    for (const Operation& op : m_Code) {
        switch (op.code) {
        case Code::Constante:
            *sommet++ = op.valeur;
            break;
        case Code::Cellule: {
            // LectureCellule, without taking a share of the cell; every cell
            // class reads its type and values through the base accessors.
            if (op.rangee > grille.NbRangees || op.colonne > grille.NbColonnes) {
                error = true;
                return 0.0;
            }
            const CCellule* cellule = grille.DataBrute(op.rangee - 1, op.colonne - 1);
            double valeur = 0.0;
            if (cellule && cellule->Type == kCelNum) {
                if (!cellule->bCalcul) {
                    error = true;
                    return 0.0;
                }
                if (!cellule->ValNum.empty())
                    valeur = cellule->ValNum[0];
            }
            *sommet++ = valeur;
            break;
        }
        case Code::Multiplie:
            --sommet;
            sommet[-1] = sommet[-1] * sommet[0];
            break;
        case Code::Ajoute:
            --sommet;
            sommet[-1] = sommet[-1] + sommet[0];
            break;
        case Code::Soustrait:
            --sommet;
            sommet[-1] = sommet[-1] - sommet[0];
            break;
        case Code::PlusZero:
            sommet[-1] = sommet[-1] + 0.0;
            break;
        case Code::ZeroMoins:
            sommet[-1] = 0.0 - sommet[-1];
            break;
        case Code::Inverse:
            sommet[-1] = 1.0 / sommet[-1];
            break;
        case Code::MultiplieConstante:
            sommet[-1] = sommet[-1] * op.valeur;
            break;
        case Code::AjouteConstante:
            sommet[-1] = sommet[-1] + op.valeur;
            break;
        case Code::SoustraitConstante:
            sommet[-1] = sommet[-1] - op.valeur;
            break;
        case Code::Echec:
            error = true;
            return 0.0;
        default:
            sommet[-1] = Unaire(op.code, sommet[-1]);
            break;
        }
    }
    return sommet[-1];
}
