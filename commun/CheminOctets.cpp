/*
 * EnTexte walks the bytes, decoding each valid UTF-8 sequence that Sequence finds and turning each
 * other byte into one guard unit. EnOctets undoes this: it re-encodes code points through
 * AjouteUtf8 and turns each guard back into its byte. Affiche, NomAffiche, Absolu and Arguments
 * all pass through this pair.
 */
#include "commun/CheminOctets.h"

#include <filesystem>
#include <string>

namespace CheminOctets {

namespace {

// Added to the byte: 0xFF becomes U+DCFF. Bytes below 0x80 always decode, so guards only ever span
// U+DC80 to U+DCFF.
constexpr char16_t kOctetGarde = 0xDC00;
constexpr char32_t kRemplacement = 0xFFFD;

// Lone low surrogates below U+DC80 cannot come from EnTexte, so EnOctets treats them as other
// surrogates.
bool EstOctetGarde(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// Length of the valid UTF-8 sequence at octets[i] and its code point; 0 when
// there is none: an overlong form, a surrogate, beyond U+10FFFF or cut.
int Sequence(const QByteArray& octets, qsizetype i, char32_t& point)
{
    // The cast makes the range tests below unsigned even where char is signed.
    const auto octet = [&](qsizetype k) { return static_cast<unsigned char>(octets[k]); };
    const unsigned char premier = octet(i);
    // Continuation bytes 0x80 to 0xBF, lead bytes 0xC0 and 0xC1 (only overlong forms) and 0xF5 and
    // up fall to the last branch and give 0.
    int n = 0;
    char32_t minimum = 0;
    if (premier < 0x80) {
        point = premier;
        return 1;
    } else if (premier >= 0xC2 && premier <= 0xDF) {
        n = 2;
        point = premier & 0x1F;
        minimum = 0x80;
    } else if (premier >= 0xE0 && premier <= 0xEF) {
        n = 3;
        point = premier & 0x0F;
        minimum = 0x800;
    } else if (premier >= 0xF0 && premier <= 0xF4) {
        n = 4;
        point = premier & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut by the end never reads past
    // it.
    if (i + n > octets.size())
        return 0;
    for (int k = 1; k < n; ++k) {
        const unsigned char suite = octet(i + k);
        if ((suite & 0xC0) != 0x80)
            return 0;
        // E2 82 AC gives 0x02, then 0x82, then 0x20AC; that is at least 0x800, so the length is 3.
        point = (point << 6) | (suite & 0x3F);
    }
    // E0 80 80 decodes to 0, below its minimum 0x800, and is refused as overlong.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return n;
}

// Callers pass at most U+10FFFF, so four bytes always suffice; U+00E9 gives C3 A9.
void AjouteUtf8(QByteArray& octets, char32_t point)
{
    if (point < 0x80) {
        octets += static_cast<char>(point);
    } else if (point < 0x800) {
        octets += static_cast<char>(0xC0 | (point >> 6));
        octets += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        octets += static_cast<char>(0xE0 | (point >> 12));
        octets += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        octets += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        octets += static_cast<char>(0xF0 | (point >> 18));
        octets += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        octets += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        octets += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

QString EnTexte(const QByteArray& octets)
{
    QString texte;
    texte.reserve(octets.size());
    for (qsizetype i = 0; i < octets.size();) {
        char32_t point = 0;
        const int n = Sequence(octets, i, point);
        if (n == 0) {
            // Only this byte is taken; decoding starts again at the next one.
            texte += QChar(static_cast<char16_t>(kOctetGarde + static_cast<unsigned char>(octets[i])));
            ++i;
            continue;
        }
        texte += QString::fromUcs4(&point, 1);
        i += n;
    }
    return texte;
}

QByteArray EnOctets(const QString& chemin)
{
    QByteArray octets;
    octets.reserve(chemin.size());
    for (qsizetype i = 0; i < chemin.size(); ++i) {
        const char16_t c = chemin[i].unicode();
        // A high surrogate followed by a low one is one code point, encoded in four bytes; both
        // units are consumed.
        if (QChar::isHighSurrogate(c) && i + 1 < chemin.size() && QChar::isLowSurrogate(chemin[i + 1].unicode())) {
            AjouteUtf8(octets, QChar::surrogateToUcs4(c, chemin[i + 1].unicode()));
            ++i;
        } else if (EstOctetGarde(c)) {
            octets += static_cast<char>(c - kOctetGarde);
        } else if (QChar::isSurrogate(c)) {
            AjouteUtf8(octets, kRemplacement);
        } else {
            AjouteUtf8(octets, c);
        }
    }
    return octets;
}

QString Affiche(const QString& chemin)
{
    return QString::fromUtf8(EnOctets(chemin));
}

QString NomAffiche(const QString& chemin)
{
    const QString affiche = Affiche(chemin);
    // With no slash, lastIndexOf gives -1 and the whole text is kept.
    return affiche.mid(affiche.lastIndexOf('/') + 1);
}

QString Absolu(const QString& chemin)
{
    namespace fs = std::filesystem;
    std::error_code erreur;
    // The path is built from the raw bytes. On failure the input comes back unchanged.
    const fs::path absolu = fs::absolute(fs::path(EnOctets(chemin).toStdString()), erreur);
    if (erreur)
        return chemin;
    // The folder as the kernel reaches it: "lien/.." is the parent of the
    // link's target, where cleaning the text would name the folder that holds
    // the link. The last component stays as given, a link there included.
    const fs::path nom = absolu.filename();
    const bool dossierSeul = nom.empty() || nom == "." || nom == "..";
    const fs::path dossier = fs::weakly_canonical(dossierSeul ? absolu : absolu.parent_path(), erreur);
    if (erreur)
        return EnTexte(QByteArray::fromStdString(absolu.string()));
    return EnTexte(QByteArray::fromStdString((dossierSeul ? dossier : dossier / nom).string()));
}

QStringList Arguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << EnTexte(QByteArray(argv[i]));
    return arguments;
}

} // namespace CheminOctets
