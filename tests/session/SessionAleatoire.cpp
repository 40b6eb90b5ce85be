/*
 * Drives the application through a random sequence of user gestures and checks every open document
 * after each one. The gestures include grid clicks, typing, keys, the wheel, scroll bars, menu
 * commands and shortcuts, dialogs and 3D windows. The constructor builds a weighted table of
 * gestures. It also replaces three hooks (the save-changes prompt, the save-file chooser and the
 * open-file chooser) with random answers that it records for the checks. Joue takes a snapshot of
 * the documents, draws a gesture, runs it and drains events. It then compares the windows with the
 * snapshot, the recorded answers and rereads of the written files. The first failure comes back
 * with the seed, the step and the recent journal. The destructor closes everything and puts the
 * hooks back.
 */
#include "tests/session/SessionAleatoire.h"

#include "app/CApp.h"
#include "app/Menu.h"
#include "commun/CadreFenetre.h"
#include "dialogs/DialAbout.h"
#include "dialogs/ErreurWindow.h"
#include "dialogs/OptionDoc.h"
#include "dialogs/SaveChanges.h"
#include "dialogs/caracteristics.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "view3d/Surface3D.h"
#include "view3d/WindGraph3D.h"
#include "window/CTableauVue.h"
#include "window/CTitreCol.h"
#include "window/CTitreRangees.h"
#include "window/Fenetre1.h"
#include "window/SaisieTextField.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>

namespace {

// Menu items that create a shape; NouvelleForme draws an index from 0 to 6, one for each of the
// seven entries.
const char* const kFormes[] = {"CellulesNouveauPoint", "CellulesNouvelleLigne", "NouveauPlanenX", "NouveauPlanenY",
                               "NouveauPlanenZ", "CellulesNouveauCube", "CellulesNouveauCylindre"};

std::string Std(const QString& s)
{
    return s.toStdString();
}

QPoint PointDans(const QWidget* w, int x, int y)
{
    // Keeps the point inside the widget. The inner max(0, …) keeps the upper bound from falling
    // below zero: a widget of width 0 gives the range [0, 0].
    return QPoint(std::clamp(x, 0, std::max(0, w->width() - 1)), std::clamp(y, 0, std::max(0, w->height() - 1)));
}

void Souris(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons boutons, Qt::KeyboardModifiers mods = {})
{
    // A move event reports no button change, only the buttons held; press and release report the
    // left button.
    const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), bouton, boutons, mods);
    QApplication::sendEvent(w, &e);
}

void Glisse(QWidget* w, QPoint de, QPoint a, int etapes)
{
    // Guarded because the press or a move can close and delete the widget; the remaining events
    // are then skipped.
    QPointer<QWidget> garde(w);
    Souris(w, QEvent::MouseButtonPress, de, Qt::LeftButton);
    for (int i = 1; i <= etapes && garde; ++i)
        Souris(w, QEvent::MouseMove, de + (a - de) * i / etapes, Qt::LeftButton);
    if (garde)
        Souris(w, QEvent::MouseButtonRelease, a, Qt::NoButton);
}

void Molette(QWidget* w, QPoint p, QPoint angle, Qt::KeyboardModifiers mods)
{
    // Only an angle delta is given, with no pixel delta, no scroll phase and no inverted
    // direction.
    QWheelEvent e(QPointF(p), QPointF(w->mapToGlobal(p)), QPoint(), angle, Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

// As keyClicks, also for what the keyboard types beyond ASCII.
void Tape(QWidget* w, const QString& texte)
{
    QPointer<QWidget> garde(w);
    for (QChar c : texte) {
        if (!garde)
            return;
        // ASCII goes through keyClick. Any other character is sent as a key event that carries the
        // character as its text, with the upper-case letter as key code for letters and
        // Key_unknown otherwise.
        if (c.unicode() < 128)
            QTest::keyClick(w, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, c.isLetter() ? static_cast<Qt::Key>(c.toUpper().unicode())
                                                             : Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
    }
}

// The first cell that one more pass of the recalculation would change, once
// the last one settled: whatever gesture came since, what the grid shows and
// saves is what it computes. A grid stopped at the pass limit is still moving.
std::string ValeurPerimee(CTableau& t)
{
    // With calculation switched off, values are not expected to follow their formulas.
    if (!t.bCalcul)
        return {};
    for (int64_t r = 0; r < t.NbRangees; ++r)
        for (int64_t c = 0; c < t.NbColonnes; ++c)
            if (t.DataBrute(r, c) && t.CalculCell(r + 1, c + 1))
                return "valeur périmée en (rangée " + std::to_string(r + 1) + ", colonne " + std::to_string(c + 1)
                    + ") : un calcul la change";
    return {};
}

bool Dans(const QWidget* w, const QWidget* parent)
{
    // The widget itself counts as inside the parent.
    for (; w; w = w->parentWidget())
        if (w == parent)
            return true;
    return false;
}

} // namespace

SessionAleatoire::SessionAleatoire(uint64_t graine, const QString& dossier)
    : m_Graine(graine), m_Alea(graine), m_Dossier(dossier)
{
    // The weights sum to 179, so, for example, "saisie" is drawn with a chance of 28/179, about
    // 16%, and "quitter" with 1/179.
    m_Gestes = {
        {"clic grille", 24, &SessionAleatoire::CliqueGrille},
        {"saisie", 28, &SessionAleatoire::Saisit},
        {"touche grille", 20, &SessionAleatoire::ToucheGrille},
        {"roulette", 8, &SessionAleatoire::Roulette},
        {"barre", 10, &SessionAleatoire::BarreDefilement},
        {"nouveau", 3, &SessionAleatoire::Nouveau},
        {"ouvrir", 4, &SessionAleatoire::Ouvrir},
        {"enregistrer", 5, &SessionAleatoire::Enregistrer},
        {"enregistrer sous", 4, &SessionAleatoire::EnregistrerSous},
        {"fermer", 5, &SessionAleatoire::Fermer},
        {"quitter", 1, &SessionAleatoire::Quitter},
        {"forme", 12, &SessionAleatoire::NouvelleForme},
        {"presse-papier", 12, &SessionAleatoire::PressePapier},
        {"change fenêtre", 6, &SessionAleatoire::ChangeFenetre},
        {"calcul", 3, &SessionAleatoire::Calcul},
        {"graphique", 3, &SessionAleatoire::Graphique},
        {"geste 3D", 10, &SessionAleatoire::Geste3D},
        {"ferme 3D", 2, &SessionAleatoire::Ferme3D},
        {"options", 4, &SessionAleatoire::Options},
        {"caractéristique", 8, &SessionAleatoire::Caracteristique},
        {"ferme caractéristiques", 1, &SessionAleatoire::FermeCaracteristiques},
        {"redimensionne", 2, &SessionAleatoire::Redimensionne},
        {"à propos", 1, &SessionAleatoire::APropos},
        {"ferme secondaires", 2, &SessionAleatoire::FermeSecondaires},
        {"annuler", 1, &SessionAleatoire::Annuler},
    };
    for (const GestePondere& g : m_Gestes)
        m_PoidsTotal += g.poids;

    // The hooks in place are kept so the destructor can restore them.
    m_AncienneDemande = SaveChanges::Demande;
    m_AncienChoix = Fenetre1::ChoixFichierEnregistrer;
    m_AncienOuvrir = App().ChoixFichierOuvrir;

    // The prompt names no document: the one asked about is the area's current
    // one, which the closing window makes current before it asks.
    SaveChanges::Demande = [this] {
        // The answer is recorded with its window and an empty path; the save chooser fills the
        // path if it is asked next for the same window.
        const Fenetre1* f = DocumentDeLaZone();
        const QString reponse = ReponsePrompt();
        Note("    prompt pour " + Nom(f) + " : " + Std(reponse));
        m_Reponses.push_back({f, reponse, QString()});
        // 85% of prompts return the drawn answer without showing anything.
        if (!Chance(0.15))
            return reponse;
        // Now and then through the real modal prompt, its button clicked
        // from inside its own event loop.
        auto clique = std::make_shared<std::function<void()>>();
        *clique = [reponse, clique] {
            // Polls from the event loop: until the modal prompt is visible, it queues itself
            // again.
            SaveChanges* prompt = SaveChanges::Instance();
            if (!prompt->isVisible()) {
                QTimer::singleShot(0, *clique);
                return;
            }
            QPushButton* bouton = reponse == QLatin1String("Save")     ? prompt->Save
                                  : reponse == QLatin1String("NoSave") ? prompt->NoSave
                                                                       : prompt->Cancel;
            QTest::mouseClick(bouton, Qt::LeftButton);
        };
        // Queued before the modal call, so the timer fires inside the dialog's own event loop.
        // Reset at 483, the function releases the copy of itself it captured.
        QTimer::singleShot(0, *clique);
        const QString vue = SaveChanges::DemandeParDialogue();
        *clique = nullptr;
        return vue;
    };
    // Each chosen path is kept per window for VerifieFenetre and attached to the last prompt
    // answer when that answer was about the same window. An empty path stands for a cancelled
    // dialog.
    Fenetre1::ChoixFichierEnregistrer = [this](const QString&, const QString& suggestion) {
        const Fenetre1* f = DocumentDeLaZone();
        const QString chemin = CheminAEcrire();
        Note("    choix d'enregistrement (suggéré " + Std(suggestion) + ") : « " + Std(chemin) + " »");
        if (f)
            m_Choix[f] = chemin;
        if (!m_Reponses.empty() && m_Reponses.back().fenetre == f)
            m_Reponses.back().chemin = chemin;
        return chemin;
    };
    App().ChoixFichierOuvrir = [this] {
        QString chemin;
        // Draws 0–19. 0–14 give a file the session wrote, if there is one; otherwise they fall
        // through to the next case. The next case, up to 16, gives a missing file, and 17–18 give
        // a file that is not a document. 19 leaves the path empty. With no files written yet, 0–16
        // all give the missing file.
        const int cas = Entier(0, 19);
        if (cas < 15 && !m_Fichiers.empty()) {
            auto it = m_Fichiers.begin();
            std::advance(it, Entier(0, static_cast<int>(m_Fichiers.size()) - 1));
            chemin = it->first;
        } else if (cas < 17) {
            chemin = QDir(m_Dossier).filePath("absent.trd");
        } else if (cas < 19) {
            // Not a document: refused, the user told.
            chemin = QDir(m_Dossier).filePath("pas-un-document.trd");
            QFile f(chemin);
            if (f.open(QIODevice::WriteOnly))
                f.write("Ceci n'est pas un document.");
        }
        Note("    choix d'ouverture : « " + Std(chemin) + " »");
        // VerifieFenetre uses this: after an open was chosen, an untitled window may hold
        // anything.
        m_Ouvert = chemin;
        return chemin;
    };
}

SessionAleatoire::~SessionAleatoire()
{
    // From here on, closing always answers NoSave, so nothing is written and the prompt no longer
    // reaches this object's state.
    SaveChanges::Demande = [] { return QStringLiteral("NoSave"); };
    App().ZoneDocuments()->closeAllSubWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<WindGraph3D*>(w) || qobject_cast<DialAbout*>(w))
            w->close();
    if (caracteristics* c = caracteristics::Ouverte())
        c->close();
    OptionDoc::Instance()->hide();
    ErreurWindow::Instance()->hide();
    // Pending events and deferred deletions run before the hooks are restored, so closing windows
    // still see the NoSave answer.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SaveChanges::Demande = m_AncienneDemande;
    Fenetre1::ChoixFichierEnregistrer = m_AncienChoix;
    App().ChoixFichierOuvrir = m_AncienOuvrir;
}

// ---- The session -----------------------------------------------------------

std::string SessionAleatoire::Joue(int64_t pas)
{
    // The frame must be shown and active before the first shortcut can reach it.
    App().Frame()->show();
    AssureActive();
    const auto debut = std::chrono::steady_clock::now();
    for (m_Pas = 1; m_Pas <= pas; ++m_Pas) {
        NoteAvant();
        // The draw walks the table, subtracting weights until the rest falls under one. For 60:
        // 60−24=36, 36−28=8, and 8 < 20 picks "touche grille".
        int tirage = Entier(0, m_PoidsTotal - 1);
        // Falls back to the first gesture, though the walk always finds one because the draw stays
        // below the total.
        const GestePondere* geste = &m_Gestes.front();
        for (const GestePondere& g : m_Gestes) {
            if (tirage < g.poids) {
                geste = &g;
                break;
            }
            tirage -= g.poids;
        }
        ++m_Compteurs[geste->nom];
        (this->*geste->geste)();
        // Events and deferred deletions run before the check, so the gesture's queued work has
        // finished.
        Traite();
        // The message built below ends with a line giving the seed and step, so the run can be
        // replayed to this point.
        const std::string echec = Verifie();
        if (!echec.empty()) {
            std::ostringstream m;
            m << "graine " << m_Graine << ", pas " << m_Pas << " : " << echec << "\nDerniers gestes :\n"
              << m_Journal.Texte() << "Pour rejouer : TRIDALO_SESSION_SEED=" << m_Graine
              << " TRIDALO_SESSION_PAS=" << m_Pas;
            return m.str();
        }
        // Progress goes to stderr every 5000 steps, with the rate in gestures per second.
        if (m_Pas % 5000 == 0) {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
            std::cerr << "session : " << m_Pas << " gestes en " << s << " s (" << m_Pas / s << " par seconde)"
                      << std::endl;
        }
    }
    return {};
}

void SessionAleatoire::Traite()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SessionAleatoire::NoteAvant()
{
    m_Avant.clear();
    // Each record holds a guarded pointer that clears when the window is deleted, the bare address
    // for lookups after deletion, the state, the modified flag and the file path.
    for (Fenetre1* f : Documents())
        m_Avant.push_back({f, f, EtatDocument::De(f->Tableau()), f->Tableau().Modif, f->myFolderItem});
    // These records describe a single gesture, so each step starts them empty.
    m_SauvegardeTentee = false;
    m_Ecart.clear();
    m_Reponses.clear();
    m_Choix.clear();
    m_Ouvert.clear();
}

// ---- Checks ----------------------------------------------------------------

std::string SessionAleatoire::Verifie()
{
    // A mismatch that a gesture found while it ran, such as a typing check in Saisit, is reported
    // first.
    if (!m_Ecart.empty())
        return m_Ecart;
    const std::vector<Fenetre1*> documents = Documents();
    for (Fenetre1* f : documents)
        if (std::string e = VerifieFenetre(f); !e.empty())
            return Nom(f) + " : " + e;

    // The documents that closed during the gesture.
    for (const Avant& a : m_Avant) {
        // Documents still open were checked by VerifieFenetre above.
        if (a.fenetre && std::find(documents.begin(), documents.end(), a.fenetre.data()) != documents.end())
            continue;
        const std::string nom = Nom(a.adresse);
        // The name is forgotten, so a new window that reuses the address gets a new name.
        m_Noms.erase(a.adresse);
        // An unmodified document may close without a prompt.
        if (!a.modif)
            continue;
        // The latest answer given for this window decides what the close had to do.
        const auto reponse = std::find_if(m_Reponses.rbegin(), m_Reponses.rend(),
                                          [&a](const Reponse& r) { return r.fenetre == a.adresse; });
        if (reponse == m_Reponses.rend())
            return nom + " fermé modifié sans qu'on demande s'il fallait l'enregistrer (" + Std(a.fichier) + ")";
        if (reponse->reponse == QLatin1String("Cancel"))
            return nom + " fermé alors que l'utilisateur a répondu Annuler";
        // A NoSave answer needs nothing more.
        if (reponse->reponse != QLatin1String("Save"))
            continue;
        // A titled document is saved to its own file; an untitled one to the path from the
        // chooser.
        const QString chemin = a.fichier.isEmpty() ? reponse->chemin : a.fichier;
        if (chemin.isEmpty())
            return nom + " fermé sur « Enregistrer » sans que le document soit écrit";
        // A document closed after it in the same quit may have written the same file.
        const auto cheminDe = [this](const Reponse& r) {
            // The file a given answer wrote: its window's own file if it had one, else the chosen
            // path.
            for (const Avant& b : m_Avant)
                if (b.adresse == r.fenetre && !b.fichier.isEmpty())
                    return b.fichier;
            return r.chemin;
        };
        // reverse_iterator::base() points just past the matched answer, so this scans only the
        // answers given after it. If a later Save wrote the same path, the file no longer holds
        // this document and is not reread.
        const bool recouvert = std::any_of(reponse.base(), m_Reponses.end(), [&](const Reponse& r) {
            return r.reponse == QLatin1String("Save") && cheminDe(r) == chemin;
        });
        if (recouvert)
            continue;
        // The reread is compared with the snapshot taken before the gesture, since the window is
        // gone.
        if (std::string e = VerifieRelu(chemin, a.etat, "à la fermeture"); !e.empty())
            return nom + " fermé : " + e;
    }
    return {};
}

std::string SessionAleatoire::VerifieFenetre(Fenetre1* f)
{
    const CTableau& t = f->Tableau();
    // The selection is 1-based and may sit on the spare column or row just past the last one.
    if (t.xCell < 1 || t.xCell > t.NbColonnes + 1 || t.yCell < 1 || t.yCell > t.NbRangees + 1)
        return "sélection hors de la grille : colonne " + std::to_string(t.xCell) + ", rangée " + std::to_string(t.yCell);
    // The grid, the column titles and the scroll bar must agree on one non-negative offset.
    if (t.Xpos != f->TitreCol()->Xpos || t.Xpos != f->ScrollBarHori()->value() || t.Xpos < 0)
        return "décalages horizontaux différents : grille " + std::to_string(t.Xpos) + ", titres "
            + std::to_string(f->TitreCol()->Xpos) + ", barre " + std::to_string(f->ScrollBarHori()->value());
    if (t.Ypos != f->TitreRangees()->Ypos || t.Ypos != f->ScrollBarVert()->value() || t.Ypos < 0)
        return "décalages verticaux différents : grille " + std::to_string(t.Ypos) + ", titres "
            + std::to_string(f->TitreRangees()->Ypos) + ", barre " + std::to_string(f->ScrollBarVert()->value());
    // Staleness is checked before the content, so a stale value is not reported as a content
    // change.
    if (std::string e = ValeurPerimee(f->Tableau()); !e.empty())
        return e;

    const EtatDocument maintenant = EtatDocument::De(t);
    const auto avant = std::find_if(m_Avant.begin(), m_Avant.end(),
                                    [f](const Avant& a) { return a.fenetre.data() == f; });
    // A window missing from the snapshot was opened during this gesture.
    if (avant == m_Avant.end()) {
        // A window of this gesture: new, or read from a file.
        if (t.Modif)
            return "une fenêtre qui vient de s'ouvrir est marquée modifiée";
        if (f->myFolderItem.isEmpty()) {
            if (!m_Ouvert.isEmpty())
                return {};   // a refused file leaves an untitled window, whatever it read
            if (!maintenant.cellules.empty())
                return "un nouveau document n'est pas vide";
            return {};
        }
        // Files are keyed by absolute path, as VerifieRelu stores them.
        const auto fichier = m_Fichiers.find(QFileInfo(f->myFolderItem).absoluteFilePath());
        if (fichier == m_Fichiers.end())
            return "ouvert d'un fichier que la session n'a pas écrit : " + Std(f->myFolderItem);
        // Values are left out of this comparison.
        if (std::string e = fichier->second.Difference(maintenant, false); !e.empty())
            return "le document ouvert diffère du fichier " + Std(f->myFolderItem) + " : " + e;
        return {};
    }

    // Values are left out here too; any other change must have set the modified flag.
    const std::string change = avant->etat.Difference(maintenant, false);
    if (!change.empty() && !t.Modif)
        return "document changé sans être marqué modifié : " + change;
    // The flag may only clear after a save was attempted, and then the file must reread equal to
    // the window.
    if (avant->modif && !t.Modif) {
        if (!m_SauvegardeTentee)
            return "marque de modification effacée sans enregistrement";
        if (f->myFolderItem.isEmpty())
            return "marque de modification effacée sans fichier";
        if (std::string e = VerifieRelu(f->myFolderItem, maintenant, "après enregistrement"); !e.empty())
            return e;
    }
    // A chosen file in a folder that exists is written.
    if (const auto choix = m_Choix.find(f); choix != m_Choix.end() && !choix->second.isEmpty()
        && QFileInfo(choix->second).dir().exists() && avant->modif) {
        // This runs when the chooser returned a non-empty path in an existing folder for a
        // modified document. That document must then be unmodified, titled with the file's name,
        // and bound to that path. A path under the missing "absent" folder skips the check.
        if (t.Modif)
            return "enregistré sous " + Std(choix->second) + " et pourtant encore marqué modifié";
        if (f->myFolderItem != choix->second)
            return "enregistré sous " + Std(choix->second) + " mais le fichier du document est "
                + Std(f->myFolderItem);
        if (f->windowTitle() != QFileInfo(choix->second).fileName())
            return "titre « " + Std(f->windowTitle()) + " » après un enregistrement sous " + Std(choix->second);
    }
    return {};
}

std::string SessionAleatoire::VerifieRelu(const QString& chemin, const EtatDocument& attendu, const char* quand)
{
    std::string octets;
    // A file that cannot be read at all is reported apart from one the reader refuses.
    if (!DocumentFichier::LireFichier(Std(chemin), octets))
        return std::string("fichier illisible ") + quand + " : " + Std(chemin);
    EtatDocument relu;
    if (!EtatDocument::DeOctets(octets, relu))
        return std::string("fichier refusé par le lecteur ") + quand + " : " + Std(chemin);
    // This comparison includes values, bit for bit, because a saved file must keep exactly what
    // the window computed.
    if (std::string e = attendu.Difference(relu, true); !e.empty())
        return std::string("le fichier relu ") + quand + " diffère de la fenêtre (fenêtre contre fichier) : " + e;
    // Recorded only on success. Later opens are compared with this record, and both choosers draw
    // from it.
    m_Fichiers[QFileInfo(chemin).absoluteFilePath()] = relu;
    return {};
}

// ---- Windows and commands --------------------------------------------------

std::vector<Fenetre1*> SessionAleatoire::Documents() const
{
    std::vector<Fenetre1*> documents;
    // Creation order keeps the list independent of which window is active.
    for (QMdiSubWindow* s : App().ZoneDocuments()->subWindowList(QMdiArea::CreationOrder))
        if (auto* f = qobject_cast<Fenetre1*>(s->widget()))
            documents.push_back(f);
    return documents;
}

std::vector<WindGraph3D*> SessionAleatoire::Graphes() const
{
    std::vector<WindGraph3D*> graphes;
    for (QMdiSubWindow* s : App().ZoneDocuments()->subWindowList(QMdiArea::CreationOrder))
        if (auto* g = qobject_cast<WindGraph3D*>(s->widget()))
            graphes.push_back(g);
    return graphes;
}

Fenetre1* SessionAleatoire::DocumentDeLaZone() const
{
    QMdiSubWindow* s = App().ZoneDocuments()->currentSubWindow();
    // The current sub-window may be a 3D window, which gives no document.
    return s ? qobject_cast<Fenetre1*>(s->widget()) : nullptr;
}

// The document the gesture works in: the current one, else another brought
// forward; none when a new one had to be made.
Fenetre1* SessionAleatoire::DocumentCourant()
{
    // 5% of the time another document is chosen even though one is current.
    if (Fenetre1* f = DocumentDeLaZone(); f && !Chance(0.05))
        return f;
    // With no document open, the gesture becomes opening a new one, and the caller stops on the
    // null result.
    const std::vector<Fenetre1*> documents = Documents();
    if (documents.empty()) {
        // The gesture is then this new document alone, which must open clean.
        Nouveau();
        return nullptr;
    }
    // The chosen document's frame is activated, so later commands apply to it.
    Fenetre1* f = documents[static_cast<size_t>(Entier(0, static_cast<int>(documents.size()) - 1))];
    App().ZoneDocuments()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(CadreFenetre::Cadre(f)));
    Note("  active " + Nom(f));
    return f;
}

// Without a window manager nothing activates the frame again once a 3D
// window or a closed window took the activation away; shortcuts need it.
void SessionAleatoire::AssureActive()
{
    if (QApplication::activeWindow())
        return;
    // The wait is at most 500 ms; a frame that stays inactive is only noted.
    App().Frame()->activateWindow();
    if (!QTest::qWaitForWindowActive(App().Frame(), 500))
        Note("  le cadre ne devient pas actif");
}

void SessionAleatoire::Commande(const char* item, int touche)
{
    // A quarter of commands go through the menu, the rest through the Ctrl shortcut.
    if (Chance(0.25)) {
        ParMenu(item);
        return;
    }
    AssureActive();
    // The shortcut goes to the widget with focus, else to the frame.
    QWidget* cible = QApplication::focusWidget() ? QApplication::focusWidget() : App().Frame();
    Note("  Ctrl+" + std::string(1, static_cast<char>(touche)) + " (" + item + ") sur "
         + Std(cible->metaObject()->className()));
    QTest::keyClick(cible, static_cast<Qt::Key>(touche), Qt::ControlModifier);
}

// Opening the menu runs the enabling cycle; a disabled entry does nothing.
void SessionAleatoire::ParMenu(const char* item)
{
    Note(std::string("  menu ") + item);
    // The activation cycle runs first, so the item's enabled state matches the current window.
    App().CycleActivation();
    App().MenuBar().Item(item)->trigger();
}

void SessionAleatoire::Touche(QWidget* w, int touche, int modifiers)
{
    QTest::keyClick(w, static_cast<Qt::Key>(touche), Qt::KeyboardModifiers(modifiers));
}

void SessionAleatoire::Note(const std::string& ligne)
{
    m_Journal.Ajoute(std::to_string(m_Pas) + " " + ligne);
}

std::string SessionAleatoire::Nom(const Fenetre1* f)
{
    if (!f)
        return "aucun document";
    auto it = m_Noms.find(f);
    // A window gets a new number the first time it is seen and keeps it until Verifie erases it
    // when the window closes.
    if (it == m_Noms.end())
        it = m_Noms.emplace(f, m_ProchainNom++).first;
    return "doc" + std::to_string(it->second);
}

// ---- Chance ----------------------------------------------------------------

int SessionAleatoire::Entier(int bas, int haut)
{
    // Both bounds are included.
    return std::uniform_int_distribution<int>(bas, haut)(m_Alea);
}

bool SessionAleatoire::Chance(double p)
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_Alea) < p;
}

QString SessionAleatoire::NombreAuHasard()
{
    // The integer lies in [−1000, 1000]. 40% get a fraction with '.' or ',', 10% a space
    // somewhere, and 10% a "+" or "+-" prefix, giving for example "+-4 7,12".
    QString n = QString::number(Entier(0, 2000) - 1000);
    if (Chance(0.4))
        n += (Chance(0.5) ? "." : ",") + QString::number(Entier(0, 999));
    if (Chance(0.1))
        n.insert(Entier(0, static_cast<int>(n.size())), ' ');
    if (Chance(0.1))
        n.prepend(Chance(0.5) ? "+" : "+-");
    return n;
}

namespace {

QString NomCase(int64_t colonne, int64_t rangee)
{
    QString lettres;
    // Letters are built in base 26 with no zero digit: column 28 gives 'B' from (27 % 26)=1, then
    // c=27/26=1 gives 'A', so "AB"; column 26 gives "Z" alone.
    for (int64_t c = colonne; c > 0; c = (c - 1) / 26)
        lettres.prepend(QChar(static_cast<char>('A' + (c - 1) % 26)));
    return lettres + QString::number(rangee);
}

} // namespace

// Mostly near the top left, where the other cells are; now and then the last
// or the spare row and column, or past them.
QString SessionAleatoire::ReferenceAuHasard()
{
    // 30% of the time, when any are known, a reference to a numeric cell gathered by Saisit is
    // used.
    if (!m_Nombres.empty() && Chance(0.3))
        return m_Nombres[static_cast<size_t>(Entier(0, static_cast<int>(m_Nombres.size()) - 1))];
    const int colonne = Chance(0.85) ? Entier(1, 6) : Entier(45, 53);
    const int rangee = Chance(0.85) ? Entier(1, 20) : Entier(495, 503);
    return NomCase(colonne, rangee);
}

QString SessionAleatoire::ExpressionAuHasard(int profondeur)
{
    static const char* const kFonctions[] = {"sin", "cos", "tan", "asn", "atn", "sqr"};
    static const char* const kOperateurs[] = {"+", "-", "*", "/"};
    // At depth 0 or below only a number or a reference can come out, and every nested call lowers
    // the depth by one, so recursion stops.
    const int cas = profondeur <= 0 ? Entier(0, 1) : Entier(0, 5);
    switch (cas) {
    // A decimal comma is used here, as in typed numbers.
    case 0: return QString::number(Entier(0, 100)) + (Chance(0.3) ? ",5" : "");
    case 1: return ReferenceAuHasard();
    case 2: return QString(kFonctions[Entier(0, 5)]) + "(" + ExpressionAuHasard(profondeur - 1) + ")";
    case 3: return "(" + ExpressionAuHasard(profondeur - 1) + ")";
    default:
        return ExpressionAuHasard(profondeur - 1) + kOperateurs[Entier(0, 3)] + ExpressionAuHasard(profondeur - 1);
    }
}

QString SessionAleatoire::FormuleAuHasard(bool valide)
{
    // The starting depth is 0 to 3.
    QString f = "=" + ExpressionAuHasard(Entier(0, 3));
    if (valide)
        return f;
    static const char* const kCasses[] = {"=", "=A1+", "=(", "=sin(", "=A0", "=1/0", "=*2", "=sqr(-1)", "=)(",
                                          "=A1A1", "=ZZ99999", "=1,2,3", "=((((((((((1))))))))))"};
    switch (Entier(0, 3)) {
    case 0: return kCasses[Entier(0, static_cast<int>(std::size(kCasses)) - 1)];
    case 1: return f + "+";
    // The last character is replaced by ')', keeping at least "=": "=A1" becomes "=A)".
    case 2: return f.left(std::max(1, static_cast<int>(f.size()) - 1)) + ")";
    default: return f + "**" + ReferenceAuHasard();
    }
}

QString SessionAleatoire::MotAuHasard()
{
    static const char* const kMots[] = {"abc", "Point", "été", "Tridalo", "x", "-+7", "--7", "7-", "1.2.3", "1e5",
                                        " =A1", "+", "-", ".", ",", "   ", "Œuvre à 12 €", "a\tb"};
    // 10% of words are a single letter repeated 90 to 130 times.
    if (Chance(0.1))
        return QString(Entier(90, 130), QChar('a' + Entier(0, 25)));
    return QString::fromUtf8(kMots[Entier(0, static_cast<int>(std::size(kMots)) - 1)]);
}

QString SessionAleatoire::TexteAuHasard()
{
    // 30% numbers, 30% valid formulas, 10% broken formulas, 10% bare references, 10% empty text
    // and 10% words.
    switch (Entier(0, 9)) {
    case 0:
    case 1:
    case 2: return NombreAuHasard();
    case 3:
    case 4:
    case 5: return FormuleAuHasard(true);
    case 6: return FormuleAuHasard(false);
    case 7: return "=" + ReferenceAuHasard();
    case 8: return QString();
    default: return MotAuHasard();
    }
}

// A new file mostly; else a file written before, a cancel, or a folder that
// does not exist.
QString SessionAleatoire::CheminAEcrire()
{
    // Draws 0–19. 0–11 give a new numbered file. 12–15 give a file written before, if there is
    // one; otherwise the draw falls through to the next case. The next case, up to 17, returns an
    // empty path as a cancel, and 18–19 give a path in a missing folder.
    const int cas = Entier(0, 19);
    if (cas < 12)
        return QDir(m_Dossier).filePath(QStringLiteral("doc%1.trd").arg(++m_NumeroFichier));
    if (cas < 16 && !m_Fichiers.empty()) {
        auto it = m_Fichiers.begin();
        std::advance(it, Entier(0, static_cast<int>(m_Fichiers.size()) - 1));
        return it->first;
    }
    if (cas < 18)
        return QString();
    return QDir(m_Dossier).filePath(QStringLiteral("absent/doc.trd"));
}

QString SessionAleatoire::ReponsePrompt()
{
    const int cas = Entier(0, 9);
    // 40% Save, 40% NoSave, 20% Cancel.
    return cas < 4 ? QStringLiteral("Save") : cas < 8 ? QStringLiteral("NoSave") : QStringLiteral("Cancel");
}

// ---- Gestures in the document window ---------------------------------------

void SessionAleatoire::CliqueGrille()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    QWidget* grille = f->TableauVue();
    const QPoint p = PointDans(grille, Entier(0, grille->width() - 1), Entier(0, grille->height() - 1));
    Note("clic grille " + Nom(f) + " en " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    QTest::mouseClick(grille, Qt::LeftButton, {}, p);
}

void SessionAleatoire::Saisit()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    QPointer<Fenetre1> garde(f);
    const CTableau& t = f->Tableau();
    // Numeric cells are gathered only for the text drawn next, and then dropped.
    for (int64_t r = 0; r < t.NbRangees; ++r)
        for (int64_t c = 0; c < t.NbColonnes; ++c)
            if (const CCellule* cellule = t.DataBrute(r, c); cellule && cellule->Type == kCelNum)
                m_Nombres.push_back(NomCase(c + 1, r + 1));
    const QString texte = TexteAuHasard();
    m_Nombres.clear();
    // 40% of the text is typed on the grid, the rest in the input field.
    const bool surGrille = Chance(0.4);
    Note("saisie " + Nom(f) + (surGrille ? " sur la grille" : " dans le champ") + " « " + Std(texte) + " »");
    if (surGrille) {
        // Every printable character typed on the grid is appended to the
        // field, which takes the focus; the field then takes what is typed
        // up to its limit.
        const bool imprimable = std::all_of(texte.begin(), texte.end(), [](QChar c) { return c.isPrint(); });
        QWidget* cible = f->TableauVue();
        QString attendu = f->Saisie()->text();
        for (QChar c : texte) {
            if (!garde)
                return;
            Tape(cible, QString(c));
            // Every character typed on the grid counts; once the field has focus, characters count
            // only while the expected text is shorter than the field's limit.
            if (cible == f->TableauVue() || attendu.size() < SaisieTextField::kLongueurSaisie)
                attendu += c;
            // Typing moves to the field as soon as it takes the focus.
            if (QApplication::focusWidget() == f->Saisie())
                cible = f->Saisie();
        }
        if (!garde)
            return;
        // The check applies only to non-empty, all-printable text. A mismatch goes to m_Ecart,
        // which Verifie reports first.
        if (imprimable && !texte.isEmpty()) {
            // Focus is expected only when the window is active.
            if (f->isActiveWindow() && QApplication::focusWidget() != f->Saisie())
                m_Ecart = "la frappe sur la grille n'a pas donné le focus au champ";
            else if (f->Saisie()->text() != attendu)
                m_Ecart = "la frappe sur la grille donne « " + Std(f->Saisie()->text()) + " » au lieu de « "
                    + Std(attendu) + " »";
        }
    } else {
        // The click lands 2 to 60 px into the field; 80% of the time the whole text is then
        // selected, so typing replaces it.
        QTest::mouseClick(f->Saisie(), Qt::LeftButton, {}, QPoint(Entier(2, 60), 8));
        if (Chance(0.8))
            f->Saisie()->selectAll();
        Tape(f->Saisie(), texte);
    }
    if (!garde)
        return;
    // The closing key goes to the focused widget if it lies in this document, else to the field.
    QWidget* champ = QApplication::focusWidget() && Dans(QApplication::focusWidget(), f) ? QApplication::focusWidget()
                                                                                         : f->Saisie();
    // 0–2 Return, 3 keypad Enter, 4–5 Tab, 6 Shift+Tab, 7–8 the validation button, 9 nothing.
    switch (Entier(0, 9)) {
    case 0:
    case 1:
    case 2:
        Note("  Retour");
        Touche(champ, Qt::Key_Return);
        break;
    case 3:
        Note("  Entrée");
        Touche(champ, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case 4:
    case 5:
        Note("  Tab");
        Touche(champ, Qt::Key_Tab);
        break;
    case 6:
        Note("  Maj+Tab");
        Touche(champ, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case 7:
    case 8:
        Note("  bouton de validation");
        QTest::mouseClick(f->Validation(), Qt::LeftButton, {}, QPoint(Entier(0, 19), Entier(0, 19)));
        break;
    default:
        Note("  rien");
        break;
    }
}

void SessionAleatoire::ToucheGrille()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    static const std::pair<int, int> kTouches[] = {
        {Qt::Key_Left, 0}, {Qt::Key_Right, 0}, {Qt::Key_Up, 0}, {Qt::Key_Down, 0},
        {Qt::Key_Return, 0}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Tab, 0},
        {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, 0}, {Qt::Key_Escape, 0},
        {Qt::Key_Delete, 0}, {Qt::Key_Backspace, 0},
    };
    QWidget* cible = QApplication::focusWidget() && Dans(QApplication::focusWidget(), f) ? QApplication::focusWidget()
                                                                                         : f->TableauVue();
    QPointer<QWidget> garde(cible);
    // 30% of the time a burst of 2 to 30 keys is sent, otherwise one key.
    const int n = Chance(0.3) ? Entier(2, 30) : 1;
    Note("touches " + Nom(f) + " sur " + Std(cible->objectName()) + " x" + std::to_string(n));
    // The loop stops if a key deleted the target.
    for (int i = 0; i < n && garde; ++i) {
        const auto& [touche, mods] = kTouches[Entier(0, static_cast<int>(std::size(kTouches)) - 1)];
        Touche(cible, touche, mods);
    }
}

void SessionAleatoire::Roulette()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    // 120 is one standard wheel notch in Qt's angle units; the list also holds fractions of a
    // notch and large jumps, in both directions.
    static const int kPas[] = {120, -120, 240, -360, 40, -40, 960, -960, 12000, -12000};
    // A horizontal part 30% of the time and a vertical one 90%, so both can be zero.
    const QPoint angle(Chance(0.3) ? kPas[Entier(0, 9)] : 0, Chance(0.9) ? kPas[Entier(0, 9)] : 0);
    // 85% on the grid, otherwise on the column or the row titles.
    QWidget* cible = Chance(0.85) ? static_cast<QWidget*>(f->TableauVue())
                                  : Chance(0.5) ? static_cast<QWidget*>(f->TitreCol())
                                                : static_cast<QWidget*>(f->TitreRangees());
    Note("roulette " + Nom(f) + " sur " + Std(cible->objectName()) + " " + std::to_string(angle.x()) + ","
         + std::to_string(angle.y()));
    Molette(cible, PointDans(cible, Entier(0, 300), Entier(0, 300)), angle,
            Chance(0.1) ? Qt::ShiftModifier : Qt::NoModifier);
}

void SessionAleatoire::BarreDefilement()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    QScrollBar* barre = Chance(0.5) ? f->ScrollBarHori() : f->ScrollBarVert();
    QPointer<QScrollBar> garde(barre);
    // The coordinates may reach the full width or height; PointDans clamps them back inside.
    const QPoint p = PointDans(barre, Entier(0, barre->width()), Entier(0, barre->height()));
    // 0–1 a click, 2 a drag, 3 a click and then 1 to 4 keys, 4 a wheel notch.
    switch (Entier(0, 4)) {
    case 0:
    case 1:
        Note("clic " + Std(barre->objectName()) + " de " + Nom(f));
        QTest::mouseClick(barre, Qt::LeftButton, {}, p);
        break;
    case 2: {
        // The drag end is drawn up to 50 px outside but clamped back onto the bar.
        const QPoint a = PointDans(barre, Entier(-50, barre->width() + 50), Entier(-50, barre->height() + 50));
        Note("glisse " + Std(barre->objectName()) + " de " + Nom(f));
        Glisse(barre, p, a, Entier(1, 6));
        break;
    }
    case 3: {
        static const int kTouches[] = {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End,
                                       Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right};
        Note("touches " + Std(barre->objectName()) + " de " + Nom(f));
        QTest::mouseClick(barre, Qt::LeftButton, {}, p);
        for (int i = Entier(1, 4); i > 0 && garde; --i)
            Touche(barre, kTouches[Entier(0, 7)]);
        break;
    }
    default:
        Note("roulette " + Std(barre->objectName()) + " de " + Nom(f));
        Molette(barre, p, QPoint(0, Chance(0.5) ? 120 : -120), Qt::NoModifier);
        break;
    }
}

void SessionAleatoire::Redimensionne()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    // Half the widths fall in 900–1270 and the rest in 150–900; heights fall in 100–1000.
    const QSize taille(Chance(0.5) ? Entier(900, 1270) : Entier(150, 900), Entier(100, 1000));
    Note("redimensionne " + Nom(f) + " " + std::to_string(taille.width()) + "x" + std::to_string(taille.height()));
    CadreFenetre::Cadre(f)->resize(taille);
}

void SessionAleatoire::ChangeFenetre()
{
    const QList<QMdiSubWindow*> fenetres = App().ZoneDocuments()->subWindowList();
    if (fenetres.isEmpty())
        return;
    QMdiSubWindow* s = fenetres[Entier(0, static_cast<int>(fenetres.size()) - 1)];
    Note("active " + Std(s->widget()->metaObject()->className()) + " "
         + (qobject_cast<Fenetre1*>(s->widget()) ? Nom(qobject_cast<Fenetre1*>(s->widget())) : std::string()));
    if (Chance(0.5))
        App().ZoneDocuments()->setActiveSubWindow(s);
    else
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, 8));   // on the title bar
}

// ---- Menu commands -----------------------------------------------------------

void SessionAleatoire::Nouveau()
{
    // A user keeps a handful of documents open, not dozens.
    if (Documents().size() >= 6) {
        // At six or more documents, a close is done instead.
        Fermer();
        return;
    }
    Note("nouveau");
    Commande("FichierNouveau", Qt::Key_N);
}

void SessionAleatoire::Ouvrir()
{
    Note("ouvrir");
    Commande("FichierOuvrir", Qt::Key_O);
}

void SessionAleatoire::Enregistrer()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    Note("enregistrer " + Nom(f));
    // Setting the flag lets VerifieFenetre accept a cleared modified flag after this gesture.
    m_SauvegardeTentee = true;
    Commande("FichierEnregistrer", Qt::Key_S);
}

void SessionAleatoire::EnregistrerSous()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    Note("enregistrer sous " + Nom(f));
    m_SauvegardeTentee = true;
    ParMenu("FichierEnregistrerSous");
}

void SessionAleatoire::Fermer()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    Note("fermer " + Nom(f));
    // A close can save through the prompt, so it counts as a save attempt too.
    m_SauvegardeTentee = true;
    // 20% of closes use the close box and skip the command.
    if (Chance(0.2)) {
        // The sub-window's close box.
        CadreFenetre::Cadre(f)->close();
        return;
    }
    Commande("FichierFermer", Qt::Key_W);
}

void SessionAleatoire::Quitter()
{
    Note("quitter");
    // Quitting can save every document through prompts.
    m_SauvegardeTentee = true;
    Commande("FileQuit", Qt::Key_Q);
}

void SessionAleatoire::NouvelleForme()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    Note("forme dans " + Nom(f));
    // One of the seven shape commands, always through the menu.
    ParMenu(kFormes[Entier(0, 6)]);
}

void SessionAleatoire::PressePapier()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    Note("presse-papier " + Nom(f));
    // 0–1 copy, 2 cut, 3–5 paste, 6 clear through the menu.
    switch (Entier(0, 6)) {
    case 0:
    case 1: Commande("EditCopy", Qt::Key_C); break;
    case 2: Commande("EditCut", Qt::Key_X); break;
    case 3:
    case 4:
    case 5: Commande("EditPaste", Qt::Key_V); break;
    default: ParMenu("EditClear"); break;
    }
}

void SessionAleatoire::Calcul()
{
    Note("calcul");
    Commande("OptionsCalcul", Qt::Key_K);
}

void SessionAleatoire::Annuler()
{
    Note("annuler");
    Commande("EditUndo", Qt::Key_Z);
}

void SessionAleatoire::Graphique()
{
    Fenetre1* f = DocumentCourant();
    if (!f)
        return;
    Note("graphique de " + Nom(f));
    Commande("OptionsGraphique", Qt::Key_G);
}

void SessionAleatoire::APropos()
{
    ParMenu("AppleAproposdePentamure");
}

// The about boxes close on a press; the error window on its button.
void SessionAleatoire::FermeSecondaires()
{
    Note("ferme les fenêtres secondaires");
    // Only visible about boxes are clicked.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<DialAbout*>(w); a && a->isVisible())
            QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 10));
    if (ErreurWindow::Instance()->isVisible())
        QTest::mouseClick(ErreurWindow::Instance()->PushButton1, Qt::LeftButton);
}

// ---- 3D windows --------------------------------------------------------------

void SessionAleatoire::Geste3D()
{
    const std::vector<WindGraph3D*> graphes = Graphes();
    if (graphes.empty()) {
        // With no 3D window open, a graph is asked for instead.
        Graphique();
        return;
    }
    WindGraph3D* g = graphes[static_cast<size_t>(Entier(0, static_cast<int>(graphes.size()) - 1))];
    QPointer<WindGraph3D> garde(g);
    // The chosen window is activated and events are drained, so the keys that follow reach it.
    App().ZoneDocuments()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(CadreFenetre::Cadre(g)));
    Traite();
    if (!garde)
        return;
    // 0–1 keys, 2 a drag on the surface, 3 the wheel, 4 a tool button.
    switch (Entier(0, 4)) {
    case 0:
    case 1: {
        static const int kTouches[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                       Qt::Key_Plus, Qt::Key_Minus, Qt::Key_A, Qt::Key_Space};
        const int n = Entier(1, 6);
        Note("touches 3D x" + std::to_string(n));
        for (int i = 0; i < n && garde; ++i)
            Touche(g, kTouches[Entier(0, 7)], Chance(0.4) ? Qt::AltModifier : Qt::NoModifier);
        break;
    }
    case 2: {
        QWidget* s = g->Surface;
        const QPoint de = PointDans(s, Entier(0, s->width()), Entier(0, s->height()));
        const QPoint a = PointDans(s, Entier(-100, s->width() + 100), Entier(-100, s->height() + 100));
        Note("glisse 3D");
        Glisse(s, de, a, Entier(1, 8));
        break;
    }
    case 3: {
        Note("roulette 3D");
        QWidget* s = g->Surface;
        const bool alt = Chance(0.5);
        // X turns a vertical wheel with Alt into a horizontal one.
        const int pas = (Chance(0.5) ? 120 : -120) * Entier(1, 5);
        // Alt is held half the time, and with Alt half the notches go horizontal; a notch is 1 to
        // 5 steps of ±120.
        Molette(s, PointDans(s, Entier(0, s->width()), Entier(0, s->height())),
                alt && Chance(0.5) ? QPoint(pas, 0) : QPoint(0, pas), alt ? Qt::AltModifier : Qt::NoModifier);
        break;
    }
    default: {
        QToolButton* boutons[] = {g->gauche, g->droite, g->haut, g->bas, g->RotXmoins,
                                  g->rotXplus, g->rotYmoins, g->rotYplus, g->loupeplus, g->loupemoins};
        QToolButton* b = boutons[Entier(0, 9)];
        Note("bouton 3D " + Std(b->objectName()));
        QTest::mouseClick(b, Qt::LeftButton);
        break;
    }
    }
}

void SessionAleatoire::Ferme3D()
{
    const std::vector<WindGraph3D*> graphes = Graphes();
    if (graphes.empty())
        return;
    WindGraph3D* g = graphes[static_cast<size_t>(Entier(0, static_cast<int>(graphes.size()) - 1))];
    Note("ferme 3D");
    // Half the time the close box is used, otherwise the 3D window is activated and Ctrl+W or the
    // menu closes it.
    if (Chance(0.5)) {
        CadreFenetre::Cadre(g)->close();
        return;
    }
    App().ZoneDocuments()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(CadreFenetre::Cadre(g)));
    Traite();
    Commande("FichierFermer", Qt::Key_W);
}

// ---- Dialogs -----------------------------------------------------------------

void SessionAleatoire::Options()
{
    OptionDoc* d = OptionDoc::Instance();
    // The dialog is opened through the menu when hidden, and 30% of the time even when shown.
    if (!d->isVisible() || Chance(0.3)) {
        Fenetre1* f = DocumentCourant();
        if (!f)
            return;
        Note("options de " + Nom(f));
        ParMenu("OptionsOptions");
    }
    // The menu entry may have been disabled, leaving the dialog hidden.
    if (!d->isVisible())
        return;
    // Narrow columns often: a grid narrower than its window can be clicked
    // past its last column.
    static const char* const kTailles[] = {"", "5", "10", "20", "20", "21", "24", "35", "80", "100", "150", "300",
                                           "301", "abc", "1e3", "-4", "12,5", " 40 "};
    // 60% of the time a field is emptied with select-all and Delete, then retyped.
    const auto remplit = [&](QLineEdit* champ) {
        if (!Chance(0.6))
            return;
        const QString t = QString::fromLatin1(kTailles[Entier(0, static_cast<int>(std::size(kTailles)) - 1)]);
        Note("  " + Std(champ->objectName()) + " « " + Std(t) + " »");
        champ->selectAll();
        QTest::keyClick(champ, Qt::Key_Delete);
        Tape(champ, t);
    };
    remplit(d->tfLargColonnes);
    remplit(d->tfHautRangees);
    if (Chance(0.3)) {
        Note("  contour");
        d->AffContour->click();
    }
    if (Chance(0.3)) {
        Note("  surfaces");
        (Chance(0.5) ? d->SurfRien : d->SurfBlanches)->click();
    }
    // 0–5 OK, 6–8 Cancel, 9 leaves the dialog open for a later gesture.
    const int fin = Entier(0, 9);
    if (fin < 6) {
        Note("  OK");
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    } else if (fin < 9) {
        Note("  Annuler");
        QTest::mouseClick(d->ButtonAnnuler, Qt::LeftButton);
    } else {
        Note("  laissé ouvert");
    }
}

void SessionAleatoire::Caracteristique()
{
    caracteristics* c = caracteristics::Ouverte();
    // Without a visible list that has rows, a shape is made first so the list can fill.
    if (!c || !c->isVisible() || c->ListeCaract->rowCount() == 0) {
        // Something to show first.
        NouvelleForme();
        return;
    }
    QTableWidget* liste = c->ListeCaract;
    std::vector<int> lignes;
    // Only rows whose column-1 item is editable are candidates.
    for (int r = 0; r < liste->rowCount(); ++r)
        if (QTableWidgetItem* e = liste->item(r, 1); e && (e->flags() & Qt::ItemIsEditable))
            lignes.push_back(r);
    if (lignes.empty())
        return;
    const int ligne = lignes[static_cast<size_t>(Entier(0, static_cast<int>(lignes.size()) - 1))];
    // 50% numbers, 35% formulas (70% of them valid), 15% words.
    const QString texte = Chance(0.5) ? NombreAuHasard() : Chance(0.7) ? FormuleAuHasard(Chance(0.7)) : MotAuHasard();
    Note("caractéristique ligne " + std::to_string(ligne) + " « " + Std(texte) + " »");
    liste->scrollToItem(liste->item(ligne, 1));
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(ligne, 1)).center());
    // The click may have replaced the window or shrunk the list; the gesture stops then.
    if (c != caracteristics::Ouverte() || liste->rowCount() <= ligne)
        return;
    // The editor may have opened on the click; otherwise editing is started explicitly.
    auto* editeur = qobject_cast<QLineEdit*>(liste->indexWidget(liste->model()->index(ligne, 1)));
    if (!editeur) {
        liste->editItem(liste->item(ligne, 1));
        editeur = qobject_cast<QLineEdit*>(liste->indexWidget(liste->model()->index(ligne, 1)));
    }
    if (!editeur) {
        Note("  pas d'éditeur");
        return;
    }
    QPointer<QLineEdit> garde(editeur);
    editeur->selectAll();
    Tape(editeur, texte);
    if (!garde)
        return;
    // 0–1 Return, 2 Tab, 3 Shift+Tab, 4 Escape to drop the edit.
    switch (Entier(0, 4)) {
    case 0:
    case 1: Note("  Retour"); Touche(editeur, Qt::Key_Return); break;
    case 2: Note("  Tab"); Touche(editeur, Qt::Key_Tab); break;
    case 3: Note("  Maj+Tab"); Touche(editeur, Qt::Key_Backtab, Qt::ShiftModifier); break;
    default: Note("  Échap"); Touche(editeur, Qt::Key_Escape); break;
    }
}

void SessionAleatoire::FermeCaracteristiques()
{
    if (caracteristics* c = caracteristics::Ouverte()) {
        Note("ferme les caractéristiques");
        // Closes only the window that is open; with none open, nothing happens.
        c->close();
    }
}
