#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// File paths are bytes to the system, and need not be valid UTF-8. Each
// byte that is not part of a valid UTF-8 sequence is kept in the QString as
// the lone surrogate U+DC80 to U+DCFF, which no decoded text holds, so that
// the path reaches the system again byte for byte. Every other byte string
// decodes as UTF-8 does.
namespace CheminOctets {

QString EnTexte(const QByteArray& octets);
// The bytes EnTexte took; other lone surrogates become U+FFFD.
QByteArray EnOctets(const QString& chemin);

// What the user reads of a path: each kept byte shows as U+FFFD.
QString Affiche(const QString& chemin);
// The last component of the path, as the user reads it.
QString NomAffiche(const QString& chemin);
// The path made absolute, its folder resolved as the kernel resolves it
// (links followed before ".."; what does not exist cleaned of "." and ".."),
// its last component as given, its bytes kept.
QString Absolu(const QString& chemin);

// The arguments after the program's name, each decoded as above.
QStringList Arguments(int argc, char* argv[]);

} // namespace CheminOctets
