/*
 * A table pairs errno codes with French phrases; RaisonSysteme scans it in order, takes the first
 * match, and words any other code with its number.
 */
#include "app/RaisonSysteme.h"

#include <cerrno>

namespace {

struct Raison {
    int erreur;
    const char* texte;
};

constexpr Raison kRaisons[] = {
    {ENOENT, "aucun fichier ou dossier de ce nom"},
    {EACCES, "permission refusée"},
    {EPERM, "opération non permise"},
    {EISDIR, "c'est un dossier"},
    {ENOTDIR, "un élément du chemin n'est pas un dossier"},
    {ELOOP, "trop de liens symboliques à suivre"},
    {ENAMETOOLONG, "le nom est trop long"},
    {EAGAIN, "le fichier n'est pas disponible pour le moment"},
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, "le fichier n'est pas disponible pour le moment"},
#endif
    {EINTR, "la lecture a été interrompue"},
    {EIO, "erreur d'entrée-sortie sur le support"},
    {ENOMEM, "mémoire insuffisante"},
    {EMFILE, "le programme a trop de fichiers ouverts"},
    {ENFILE, "le système a trop de fichiers ouverts"},
    {EOVERFLOW, "le fichier est trop grand pour être lu"},
    {ENXIO, "aucun périphérique ou adresse de ce type"},
    {ENODEV, "aucun périphérique de ce type"},
    {EBUSY, "le fichier ou le périphérique est occupé"},
    {EINVAL, "demande refusée par le système de fichiers"},
    {ESTALE, "le fichier n'est plus accessible sur le serveur"},
    {ETIMEDOUT, "le délai d'attente est dépassé"},
    {ENOTCONN, "le support n'est plus connecté"},
};

} // namespace

QString RaisonSysteme(int erreur)
{
    for (const Raison& raison : kRaisons)
        if (raison.erreur == erreur)
            return QString::fromUtf8(raison.texte);
    // For a code missing from the table, say 9999, this gives "erreur du système n° 9999".
    return QStringLiteral("erreur du système n° %1").arg(erreur);
}
