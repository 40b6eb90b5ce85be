#include "commun/Preferences.h"

#include "model/FichierOrdinaire.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace Preferences {

namespace {

// The twelve values in the file's order, each with its lower limit on reading
// and what a value below it becomes. The replacements are not all defaults on
// purpose: a top below 60 becomes 50, and CaractWidth becomes 300, only when
// negative; do not tidy them into the defaults.
struct Champ {
    int64_t Geometrie::*valeur;
    int64_t seuil;
    int64_t remplacement;
};
constexpr Champ kChamps[] = {
    {&Geometrie::FenetreLeft, 0, 20},    {&Geometrie::FenetreTop, 60, 50},
    {&Geometrie::FenetreHeight, 418, 418}, {&Geometrie::FenetreWidth, 418, 418},
    {&Geometrie::GraphLeft, 0, 80},      {&Geometrie::GraphTop, 60, 50},
    {&Geometrie::GraphHeight, 380, 380}, {&Geometrie::GraphWidth, 459, 459},
    {&Geometrie::CaractLeft, 0, 440},    {&Geometrie::CaractTop, 60, 50},
    {&Geometrie::CaractHeight, 418, 418}, {&Geometrie::CaractWidth, 0, 300},
};
constexpr size_t kNbLignesLues = 1 + std::size(kChamps);

// The first lines of the text; a trailing carriage return is dropped so that
// a file passed through a CRLF system still reads.
std::vector<std::string_view> Lignes(std::string_view texte)
{
    std::vector<std::string_view> lignes;
    while (!texte.empty() && lignes.size() < kNbLignesLues) {
        const size_t fin = std::min(texte.find('\n'), texte.size());
        std::string_view ligne = texte.substr(0, fin);
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.remove_suffix(1);
        lignes.push_back(ligne);
        texte.remove_prefix(std::min(fin + 1, texte.size()));
    }
    return lignes;
}

// Only what the writer writes: an optional minus and decimal digits, within
// 64 bits. from_chars takes no plus sign and skips no blank; the whole line
// must be used, so a fraction or a trailing letter makes it no number.
std::optional<int64_t> Entier(std::string_view ligne)
{
    int64_t valeur = 0;
    const char* fin = ligne.data() + ligne.size();
    const auto [ptr, erreur] = std::from_chars(ligne.data(), fin, valeur);
    if (erreur != std::errc() || ptr != fin)
        return std::nullopt;
    return valeur;
}

// Enough for the thirteen lines of any file the program writes (at most 22
// bytes each); a file grown huge by accident is not read whole.
constexpr size_t kTailleLue = 4096;

} // namespace

Geometrie Lire(std::string_view texte)
{
    const std::vector<std::string_view> lignes = Lignes(texte);
    size_t suivante = 0;
    if (!lignes.empty()) {
        const std::optional<int64_t> premiere = Entier(lignes.front());
        if (premiere && *premiere < kSeuilMarqueurPrefs)
            suivante = 1;
    }

    Geometrie valeurs;
    for (const Champ& champ : kChamps) {
        if (suivante < lignes.size()) {
            if (const std::optional<int64_t> lu = Entier(lignes[suivante]))
                valeurs.*champ.valeur = *lu;
        }
        ++suivante;
    }
    for (const Champ& champ : kChamps) {
        if (valeurs.*champ.valeur < champ.seuil)
            valeurs.*champ.valeur = champ.remplacement;
    }
    return valeurs;
}

std::string Texte(const Geometrie& valeurs)
{
    std::string texte = std::to_string(kMarqueurPrefs) + '\n';
    for (const Champ& champ : kChamps)
        texte += std::to_string(valeurs.*champ.valeur) + '\n';
    return texte;
}

Geometrie LireFichier(const QString& chemin)
{
    // Only a regular file is read: a FIFO there would keep the program from
    // starting. A file that is there but cannot be read reads as an empty
    // text: the defaults, which the limits leave as they are.
    FichierOrdinaire fichier(QFile::encodeName(chemin).toStdString());
    if (fichier.Statut() != FichierOrdinaire::Etat::Ouvert)
        return Geometrie{};
    std::string texte;
    if (!fichier.Lit(kTailleLue + 1, texte))
        texte.clear();
    // A line cut by the size read counts as missing, not as a shorter number.
    if (texte.size() > kTailleLue) {
        texte.resize(kTailleLue);
        texte.resize(texte.rfind('\n') + 1);
    }
    return Lire(texte);
}

bool EcrireFichier(const QString& chemin, const Geometrie& valeurs)
{
    // Something other than a file at the path (a FIFO, a folder, a device)
    // is the user's: it is left as it is.
    struct stat etat {};
    if (::stat(QFile::encodeName(chemin).constData(), &etat) == 0 && !S_ISREG(etat.st_mode))
        return false;
    if (!QDir().mkpath(QFileInfo(chemin).absolutePath()))
        return false;
    // Written beside and renamed over the old file at the end: a failure
    // leaves the previous preferences, never half of new ones.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return false;
    const std::string texte = Texte(valeurs);
    if (fichier.write(texte.data(), qint64(texte.size())) != qint64(texte.size())) {
        fichier.cancelWriting();
        return false;
    }
    return fichier.commit();
}

} // namespace Preferences
