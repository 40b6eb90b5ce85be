#include "model/Module1.h"

#include "model/Services.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace Module1 {

int64_t VersionFichier = 0;

bool EstLettre(const std::string& text)
{
    return (text >= "a" && text <= "z") || (text >= "A" && text <= "Z");
}

bool EstChiffre(const std::string& text)
{
    return text >= "0" && text <= "9";
}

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
            if (marqueVue)
                return false;
            marqueVue = true;
            result += ',';
            ++count;
        } else if (c == '-') {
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
    text = result;
    return true;
}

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
    if (text.empty() || text == ".")
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large overflows to infinity; too small (no digit but zeros
        // before the mark) underflows to zero.
        const auto point = text.find('.');
        const bool grand = text.substr(0, point).find_first_not_of('0') != std::string::npos;
        value = grand ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negatif ? -value : value;
}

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
    Liste().push_back(*type);
    Document() = std::move(type);
}

const TypeFichier* TypeDocument()
{
    return Document().get();
}

const std::vector<TypeFichier>& TypesFichiers()
{
    return Liste();
}

} // namespace Module1
