#include "model/DocumentFichier.h"

#include "model/CTableau.h"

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
    const bool modif = tableau.Modif;
    std::ofstream out(chemin, std::ios::binary | std::ios::trunc);
    bool ok = out.is_open() && tableau.SaveTableau(out);
    // The last buffered bytes reach the file only here.
    out.close();
    ok = ok && !out.fail();
    if (!ok)
        tableau.Modif = modif;
    return ok;
}

} // namespace DocumentFichier
