/*
 * Checks and normalises the number texts users type, reads their canonical form back as a double
 * whatever the locale, cuts cell texts to valid UTF-8 that fits a record, passes error messages to
 * the Services hook and holds the document file type. ValideNombre produces the comma-marked text
 * that TexteEnDouble reads. The list of file types and the document type live in function-local
 * statics, and TypeDocument stays null until DeclareTypeDocument has run.
 */
#include "model/Module1.h"

#include "model/Services.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace Module1 {

// Stays 0 until a document reading stores its first value here.
int64_t VersionFichier = 0;

// Strings compare in byte order, so a one-character text passes only for an ASCII letter: "é" does
// not.
bool EstLettre(const std::string& text)
{
    return (text >= "a" && text <= "z") || (text >= "A" && text <= "Z");
}

bool EstChiffre(const std::string& text)
{
    return text >= "0" && text <= "9";
}

// Worked example: " -12.5 " drops its blanks, keeps "-", turns "." into ",", and gives "-12,5" and
// true. An empty or all-blank text passes and becomes empty.
bool ValideNombre(std::string& text)
{
    std::string result;
    int count = 0;
    bool marqueVue = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            result += c;
            ++count;
        } else if (c == ' ') {
            continue;
        } else if (c == '.' || c == ',') {
            // A second decimal mark of either kind rejects the text: "1.2,3" fails.
            if (marqueVue)
                return false;
            marqueVue = true;
            result += ',';
            ++count;
        } else if (c == '-') {
            // A minus is allowed only before any digit or mark, so "5-" fails.
            if (count != 0)
                return false;
            result += '-';
            ++count;
        } else if (c == '+') {
            if (count != 0)
                return false;
            result += '+';
        } else {
            return false;
        }
    }
    // Assigned only on success, so a rejected text is left as it was entered.
    text = result;
    return true;
}

// No sign and no mark: "1 200" becomes "1200", while "-3" fails.
bool ValideEntier(std::string& text)
{
    std::string result;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            result += c;
        else if (c != ' ')
            return false;
    }
    text = result;
    return true;
}

double TexteEnDouble(const std::string& canonical)
{
    // from_chars ignores the process locale, which Qt sets from LANG.
    std::string text;
    bool negatif = false;
    for (const char c : canonical) {
        if (c == '+')
            continue;
        if (c == '-')
            negatif = !negatif;
        else
            text += (c == ',') ? '.' : c;
    }
    // An empty text or a lone mark reads as 0. Any other from_chars failure leaves value at 0.0.
    if (text.empty() || text == ".")
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large overflows to infinity; too small (no digit but zeros
        // before the mark) underflows to zero.
        const auto point = text.find('.');
        // Only digits before the mark decide: a run of 400 digits starting with "1" gives
        // infinity, while "0." followed by 400 zeros and a "1" gives 0.
        const bool grand = text.substr(0, point).find_first_not_of('0') != std::string::npos;
        value = grand ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negatif ? -value : value;
}

namespace {

// Bytes of the well-formed character at texte[i], or 0 when there is none;
// then mauvais is the length of the ill-formed start that one replacement
// character stands for (the usual "maximal subpart" rule).
size_t LongueurCaractere(std::string_view texte, size_t i, size_t& mauvais)
{
    const auto octet = [&](size_t k) { return static_cast<unsigned char>(texte[k]); };
    const unsigned char tete = octet(i);
    if (tete < 0x80)
        return 1;
    size_t n = 0;
    unsigned char bas = 0x80;
    unsigned char haut = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, so they fall to the bad-head case.
    if (tete >= 0xC2 && tete <= 0xDF) {
        n = 2;
    } else if (tete >= 0xE0 && tete <= 0xEF) {
        n = 3;
        // No overlong forms, no surrogates.
        if (tete == 0xE0)
            bas = 0xA0;
        else if (tete == 0xED)
            haut = 0x9F;
    } else if (tete >= 0xF0 && tete <= 0xF4) {
        n = 4;
        // No overlong forms, nothing past U+10FFFF.
        if (tete == 0xF0)
            bas = 0x90;
        else if (tete == 0xF4)
            haut = 0x8F;
    } else {
        // A stray continuation byte or an impossible head counts as one bad byte.
        mauvais = 1;
        return 0;
    }
    for (size_t k = 1; k < n; ++k) {
        if (i + k >= texte.size() || octet(i + k) < bas || octet(i + k) > haut) {
            // The head and the k-1 good bytes after it make one bad run: E2 82 41 gives 2, and 41
            // is then read as a character of its own.
            mauvais = k;
            return 0;
        }
        // Only the first continuation byte has a narrowed range; the others take the full 80 to
        // BF.
        bas = 0x80;
        haut = 0xBF;
    }
    return n;
}

} // namespace

// One pass that stops at the limit, so a huge text costs no more than a short one.
std::string TexteCellule(std::string_view texte)
{
    static constexpr std::string_view kRemplacement = "\xEF\xBF\xBD";
    std::string result;
    size_t i = 0;
    while (i < texte.size()) {
        size_t mauvais = 0;
        const size_t n = LongueurCaractere(texte, i, mauvais);
        const std::string_view morceau = n != 0 ? texte.substr(i, n) : kRemplacement;
        // Stops before a piece that would pass the limit, so a character is never cut: at 254
        // bytes, a three-byte character ends the text.
        if (result.size() + morceau.size() > kLongueurTexteCellule)
            break;
        result += morceau;
        // A bad run moves forward by its own length while three replacement bytes are added, so
        // the result can grow faster than the input.
        i += n != 0 ? n : mauvais;
    }
    return result;
}

// Does nothing until the application has set the error hook.
void AfficheErreur(const std::string& message)
{
    Services::AfficherErreur(message);
}

namespace {

std::vector<TypeFichier>& Liste()
{
    static std::vector<TypeFichier> liste;
    return liste;
}

std::unique_ptr<TypeFichier>& Document()
{
    static std::unique_ptr<TypeFichier> document;
    return document;
}

} // namespace

// Empties the list only; TypeDocument keeps any type from an earlier DeclareTypeDocument.
void InitTypesFichiers()
{
    Liste().clear();
}

void DeclareTypeDocument()
{
    auto type = std::make_unique<TypeFichier>();
    type->Name = kNomTypeDocument;
    type->Extensions = {kExtensionDocument};
    type->MacType = kCodeTypeFichier;
    type->MacCreator = kCodeCreateur;
    type->MimeType = "";
    type->Imported = false;
    type->ConformsTo = "public.data";
    type->UTI = kIdentifiantTypeDocument;
    // The list gets a copy, and the unique_ptr keeps the original. Its address, handed out by
    // TypeDocument, therefore stays valid when the list grows. A second call appends another copy
    // and replaces the kept type.
    Liste().push_back(*type);
    Document() = std::move(type);
}

const TypeFichier* TypeDocument()
{
    return Document().get();
}

// A later push_back can move the elements behind this reference.
const std::vector<TypeFichier>& TypesFichiers()
{
    return Liste();
}

} // namespace Module1
