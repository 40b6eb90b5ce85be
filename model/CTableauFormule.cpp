// The formula evaluator. A formula is read again from its text at each
// evaluation; a parenthesised part or a function argument is copied out and
// evaluated by a nested call. Positions count bytes: every character of the
// syntax is ASCII, and any other byte ends up in an operand, which then fails.
#include "model/CTableau.h"

#include "model/LectureFormule.h"
#include "model/Module1.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Degrees to radians as the documents have always been computed: a truncated
// factor, not the double nearest to pi/180, so that saved documents keep
// their values.
constexpr double kDegresEnRadians = 0.017453292519943;
constexpr double kRadiansEnDegres = 57.29577951308232;

// Deepest nesting of parentheses and function calls: the evaluator recurses
// once per level, so deeper formulas fail instead of exhausting the stack.
constexpr int kProfondeurMax = 200;

// A reference beyond this column or row cannot be in any grid (the document
// file stores sizes as 32-bit values); stop before the arithmetic overflows.
constexpr int64_t kIndexMax = std::numeric_limits<int32_t>::max();

// The character at position, or the end mark (an empty text) at or beyond the end.
std::string Caractere(const std::string& text, int64_t position)
{
    if (position < 0 || static_cast<uint64_t>(position) >= text.size())
        return std::string();
    return std::string(1, text[static_cast<size_t>(position)]);
}

constexpr int kFin = -1;

// The byte at position, or kFin at or beyond the end.
int Car(const std::string& text, int64_t position)
{
    if (position < 0 || static_cast<uint64_t>(position) >= text.size())
        return kFin;
    return static_cast<unsigned char>(text[static_cast<size_t>(position)]);
}

// A quotient multiplies by the correctly rounded reciprocal: 7/10 is
// 7 * 0.1, 0.7000000000000001, and 1/0 is infinite rather than an error.
double Puissance(double value, int exposant)
{
    return exposant > 0 ? value : 1.0 / value;
}


} // namespace

double CTableau::EvalExpNum(const std::string& formula, bool& error)
{
    if (formula.empty())
        return 0.0;

    double somme = 0.0;
    double produit = 1.0;
    double signe = 1.0;
    int exposant = 1;
    double dernier = 0.0;
    bool operandeAttendu = true;
    bool valeurLue = false;
    bool erreur = false;

    int64_t position = 0;
    if (formula[0] == '-') {
        signe = -1.0;
        position = 1;
    } else if (formula[0] == '+') {
        position = 1;
    }

    bool fin = false;
    while (!fin && !erreur) {
        const int c = Car(formula, position);
        if (c != kFin && EstFonctions(formula.substr(static_cast<size_t>(position), 4))) {
            if (valeurLue)
                erreur = true;
            const std::string appel = LectureBlocFonction(formula, position, erreur);
            valeurLue = true;
            operandeAttendu = false;
            dernier = EvalFonction(appel, erreur);
            continue;
        }

        if (c == '(') {
            if (valeurLue)
                erreur = true;
            if (m_Profondeur >= kProfondeurMax) {
                erreur = true;
                continue;
            }
            const std::string interieur = LectureParent(formula, position, erreur);
            valeurLue = true;
            operandeAttendu = false;
            ++m_Profondeur;
            dernier = EvalExpNum(interieur, erreur);
            --m_Profondeur;
        } else if (c == ')') {
            erreur = true;
        } else if (c == ' ') {
            ++position;
        } else if (c == '-' || c == '+') {
            if (operandeAttendu)
                erreur = true;
            somme = (signe * produit) * Puissance(dernier, exposant) + somme;
            produit = 1.0;
            exposant = 1;
            signe = (c == '-') ? -1.0 : 1.0;
            ++position;
            operandeAttendu = true;
            valeurLue = false;
        } else if (c == kFin) {
            if (operandeAttendu)
                erreur = true;
            somme = (signe * produit) * Puissance(dernier, exposant) + somme;
            fin = true;
        } else if (c == '*' || c == '/') {
            if (operandeAttendu)
                erreur = true;
            produit = Puissance(dernier, exposant) * produit;
            exposant = (c == '*') ? 1 : -1;
            ++position;
            operandeAttendu = true;
            valeurLue = false;
        } else {
            if (valeurLue)
                erreur = true;
            const std::string operande = LectureBlocElem(formula, position, erreur);
            valeurLue = true;
            operandeAttendu = false;
            dernier = EvalBlocElem(operande, erreur);
        }
    }

    if (erreur) {
        error = true;
        return 0.0;
    }
    return somme;
}

double CTableau::EvalBlocElem(const std::string& operand, bool& error)
{
    if (operand.empty() || !Module1::EstLettre(Caractere(operand, 0))) {
        std::string nombre = operand;
        if (!Module1::ValideNombre(nombre)) {
            error = true;
            return 0.0;
        }
        return Module1::TexteEnDouble(nombre);
    }

    // A cell reference: letters for the column, then digits for the row.
    int64_t position = 0;
    int64_t colonne = 0;
    while (Module1::EstLettre(Caractere(operand, position))) {
        const int lettre = Car(operand, position);
        const int majuscule = (lettre >= 'a') ? lettre - ('a' - 'A') : lettre;
        colonne = colonne * 26 + (majuscule - 64);
        if (colonne > kIndexMax) {
            error = true;
            return 0.0;
        }
        ++position;
    }

    int64_t rangee = 0;
    for (;;) {
        const std::string c = Caractere(operand, position);
        if (!Module1::EstChiffre(c)) {
            error = true;
            return 0.0;
        }
        rangee = rangee * 10 + (c[0] - '0');
        if (rangee > kIndexMax) {
            error = true;
            return 0.0;
        }
        ++position;
        if (Caractere(operand, position).empty()) {
            bool erreurCellule = false;
            const double value = LectureCellule(rangee, colonne, erreurCellule);
            if (erreurCellule) {
                error = true;
                return 0.0;
            }
            return value;
        }
    }
}

std::string CTableau::LectureBlocElem(const std::string& formula, int64_t& position, bool&)
{
    const auto debut = static_cast<size_t>(std::clamp<int64_t>(position, 0, static_cast<int64_t>(formula.size())));
    size_t fin = formula.find_first_of("-+*/", debut);
    if (fin == std::string::npos)
        fin = formula.size();
    position = static_cast<int64_t>(fin);
    return formula.substr(debut, fin - debut);
}

std::string CTableau::LectureParent(const std::string& formula, int64_t& position, bool& error)
{
    const auto taille = static_cast<int64_t>(formula.size());
    const int64_t debut = std::clamp<int64_t>(position, 0, taille) + 1;   // the "(" is not copied
    const Fermeture f = Ferme(formula, debut, 1);
    position = f.index + 1;
    if (f.profondeur != 0) {
        error = true;
        return std::string();
    }
    return formula.substr(static_cast<size_t>(debut), static_cast<size_t>(f.index - debut));
}

std::string CTableau::LectureBlocFonction(const std::string& formula, int64_t& position, bool&)
{
    const auto taille = static_cast<int64_t>(formula.size());
    const int64_t debut = std::clamp<int64_t>(position, 0, taille);
    const Fermeture f = Ferme(formula, debut, 0);
    position = f.index + 1;
    // The closing ")" is part of the call.
    const int64_t fin = std::min(f.index + 1, taille);
    return formula.substr(static_cast<size_t>(debut), static_cast<size_t>(fin - debut));
}

double CTableau::EvalFonction(const std::string& call, bool& error)
{
    std::string nom = call.substr(0, 3);
    for (char& c : nom) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
    const std::string argument = call.size() > 3 ? call.substr(3) : std::string();

    const double x = EvalExpNum(argument, error);
    if (error)
        return 0.0;

    if (nom == "sin")
        return std::sin(kDegresEnRadians * x);
    if (nom == "cos")
        return std::cos(kDegresEnRadians * x);
    if (nom == "tan")
        return std::tan(kDegresEnRadians * x);
    if (nom == "sqr")
        return std::sqrt(x);
    if (nom == "asn")
        return std::asin(x) * kRadiansEnDegres;
    if (nom == "atn")
        return std::atan(x) * kRadiansEnDegres;
    error = true;
    return 0.0;
}

bool CTableau::EstFonctions(const std::string& text)
{
    return text.size() == 4 && text[3] == '(' && Module1::EstLettre(text.substr(0, 1))
        && Module1::EstLettre(text.substr(1, 1)) && Module1::EstLettre(text.substr(2, 1));
}
