#pragma once
#include "tests/session/EtatDocument.h"
#include "tests/session/JournalSession.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

class Fenetre1;
class QWidget;
class WindGraph3D;

// A user who does anything, in any order, from a seed: clicks and typing in
// the grid, the scroll bars and the wheel, every menu command by its shortcut
// or its menu, files saved, opened and closed with every answer to the
// prompts, 3D windows, the options dialog and the characteristics window.
// After each gesture it checks what must always hold, and stops at the first
// broken rule with what is needed to replay it.
class SessionAleatoire {
public:
    // Files go into dossier, which must exist. Installs its own answers to the
    // prompt and the file choosers until it is destroyed.
    SessionAleatoire(uint64_t graine, const QString& dossier);
    ~SessionAleatoire();

    // Plays up to pas gestures; empty when every check held, otherwise the
    // broken rule with the seed, the step and the last gestures.
    std::string Joue(int64_t pas);

    // How many times each gesture ran.
    const std::map<std::string, int64_t>& Compteurs() const { return m_Compteurs; }

private:
    using Geste = void (SessionAleatoire::*)();
    struct GestePondere {
        const char* nom;
        int poids;
        Geste geste;
    };
    // A document as it stood before the gesture.
    struct Avant {
        QPointer<Fenetre1> fenetre;
        Fenetre1* adresse;
        EtatDocument etat;
        bool modif;
        QString fichier;
    };

    // The gestures.
    void CliqueGrille();
    void Saisit();
    void ToucheGrille();
    void Roulette();
    void BarreDefilement();
    void Nouveau();
    void Ouvrir();
    void Enregistrer();
    void EnregistrerSous();
    void Fermer();
    void Quitter();
    void NouvelleForme();
    void PressePapier();
    void ChangeFenetre();
    void Calcul();
    void Graphique();
    void Geste3D();
    void Ferme3D();
    void Options();
    void Caracteristique();
    void FermeCaracteristiques();
    void Redimensionne();
    void APropos();
    void FermeSecondaires();
    void Annuler();

    // Checks after a gesture; empty when all hold.
    std::string Verifie();
    std::string VerifieFenetre(Fenetre1* f);
    std::string VerifieRelu(const QString& chemin, const EtatDocument& attendu, const char* quand);
    void NoteAvant();

    // Helpers of the gestures.
    Fenetre1* DocumentCourant();
    std::vector<Fenetre1*> Documents() const;
    std::vector<WindGraph3D*> Graphes() const;
    Fenetre1* DocumentDeLaZone() const;
    void AssureActive();
    // A menu item by its shortcut (a real key) or through its menu.
    void Commande(const char* item, int touche);
    void ParMenu(const char* item);
    void Touche(QWidget* w, int touche, int modifiers = 0);
    void Note(const std::string& ligne);
    std::string Nom(const Fenetre1* f);
    void Traite();

    int Entier(int bas, int haut);
    bool Chance(double p);
    QString TexteAuHasard();
    QString NombreAuHasard();
    // A slot near the top left mostly; while m_Nombres names some, often one of them.
    QString ReferenceAuHasard();
    QString ExpressionAuHasard(int profondeur);
    QString FormuleAuHasard(bool valide);
    QString MotAuHasard();
    QString CheminAEcrire();
    QString ReponsePrompt();

    uint64_t m_Graine;
    std::mt19937_64 m_Alea;
    QString m_Dossier;
    int64_t m_Pas = 0;
    int m_NumeroFichier = 0;
    JournalSession m_Journal;
    std::vector<GestePondere> m_Gestes;
    int m_PoidsTotal = 0;
    std::map<std::string, int64_t> m_Compteurs;
    std::map<const Fenetre1*, int> m_Noms;
    // The number cells of the document typed in, by their references: a
    // formula that reads one makes the commands on that slot count.
    std::vector<QString> m_Nombres;
    int m_ProchainNom = 1;

    // What files the session wrote hold.
    std::map<QString, EtatDocument> m_Fichiers;

    // This gesture's record.
    std::vector<Avant> m_Avant;
    bool m_SauvegardeTentee = false;
    // What a gesture saw differ from what it expected.
    std::string m_Ecart;
    // The prompt's answers in the order asked, with the file each "Save" went to.
    struct Reponse {
        const Fenetre1* fenetre;
        QString reponse;
        QString chemin;
    };
    std::vector<Reponse> m_Reponses;
    std::map<const Fenetre1*, QString> m_Choix;      // the save chooser's answer, by document
    QString m_Ouvert;                                // the open chooser's answer

    std::function<QString()> m_AncienneDemande;
    std::function<QString(const QString&, const QString&)> m_AncienChoix;
    std::function<QString()> m_AncienOuvrir;
};
