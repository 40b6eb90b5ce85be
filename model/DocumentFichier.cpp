#include "model/DocumentFichier.h"

#include "model/CTableau.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace DocumentFichier {

bool LireFichier(const std::string& chemin, std::string& bytes)
{
    bytes.clear();
    std::ifstream in(chemin, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        bytes.clear();
        return false;
    }
    return true;
}

bool EcrireFichier(const std::string& chemin, CTableau& tableau)
{
    namespace fs = std::filesystem;
    const bool modif = tableau.Modif;
    std::error_code erreur;

    // The document goes to a new file beside the old one, which it replaces
    // only once whole: a save that fails (a full disk) leaves the old file
    // as it was. A link is followed, so the file it names is the one replaced.
    fs::path cible(chemin);
    if (fs::is_symlink(fs::symlink_status(cible, erreur))) {
        cible = fs::canonical(cible, erreur);
        if (erreur)
            return false;
    }
    fs::path temporaire = cible;
    temporaire += ".enregistrement~";

    std::ofstream out(temporaire, std::ios::binary | std::ios::trunc);
    bool ok = out.is_open() && tableau.SaveTableau(out);
    // The last buffered bytes reach the file only here.
    out.close();
    ok = ok && !out.fail();
    if (ok && fs::exists(cible, erreur))
        fs::permissions(temporaire, fs::status(cible, erreur).permissions(), erreur);
    if (ok)
        fs::rename(temporaire, cible, erreur);
    ok = ok && !erreur;
    if (!ok) {
        fs::remove(temporaire, erreur);
        tableau.Modif = modif;
    }
    return ok;
}

} // namespace DocumentFichier
