#pragma once
#include "commun/Geometrie.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// The preferences file: a marker line, then the twelve window geometry
// values, one decimal integer per line.
namespace Preferences {

constexpr int64_t kMarqueurPrefs = -200;
// A first line below this is the marker; otherwise the file has the older
// layout without one, and the first line is FenetreLeft.
constexpr int64_t kSeuilMarqueurPrefs = -100;

// The values a file's text gives, the lower limits applied. A line that is
// missing, not a decimal integer or beyond 64 bits gives that value's
// default before the limits.
Geometrie Lire(std::string_view texte);
// The text written: the marker and the twelve values, a line each.
std::string Texte(const Geometrie& valeurs);

// The file at chemin read as above; without a file, or with something other
// than a regular file there, the defaults, no limit applied. A file that
// cannot be read reads as empty (the defaults); only its first few kilobytes
// are read, a line cut there counting as missing.
Geometrie LireFichier(const QString& chemin);
// Writes the file whole or not at all, making its folder when missing; false
// when it could not, or when something other than a regular file stands at
// chemin, which is then left alone.
bool EcrireFichier(const QString& chemin, const Geometrie& valeurs);

} // namespace Preferences
