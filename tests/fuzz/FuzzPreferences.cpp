// Any bytes as the preferences file. The values read, written and read again
// must be the same values and the same text; a file small enough to be read
// whole must give what its text gives.
#include "commun/Preferences.h"
#include "tests/fuzz/Verifie.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view texte(reinterpret_cast<const char*>(data), size);
    const Geometrie lue = Preferences::Lire(texte);
    const std::string ecrit = Preferences::Texte(lue);
    Exige(Preferences::Lire(ecrit) == lue, "values written read back the same");
    Exige(Preferences::Texte(Preferences::Lire(ecrit)) == ecrit, "read, write, read, write gives the same text");

    // Through a file now and then only: a file per run would slow the rest.
    if (size <= 4096 && size % 16 == 0) {
        const QString chemin = QString::fromUtf8(FichierTemporaire("prefs"));
        QFile fichier(chemin);
        Exige(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate), "temporary file opens");
        fichier.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
        fichier.close();
        Exige(Preferences::LireFichier(chemin) == lue, "a small file reads as its text");
    }
    return 0;
}
