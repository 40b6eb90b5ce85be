/*
 * Lists every named user-interface text once, as an X-macro entry of group, name and default, then
 * expands that list here into one function declaration per text inside a namespace named after its
 * group. The .cpp file expands the same list into the function bodies and into the kTextesNommes
 * table. The functions, the table and the lookup keys therefore come from one source and cannot
 * disagree. Each key joins the stringised group and name with a dot, so adding a text means adding
 * one X line and nothing else.
 */
#pragma once
#include <string>

// Every named text of the user interface: group, name and French default.
// Each is read through the named-text lookup at the moment it is used, never
// cached, so that a translation loaded later still applies.
#define TRIDALO_TEXTES_NOMMES(X) \
    X(Module1, kErreur, "erreur") \
    X(Module1, Comment01, "Coordonnee du centre de gravite,Xg") \
    X(Module1, Comment02, "Yg") \
    X(Module1, Comment03, "Zg") \
    X(Module1, Comment04, "Rayon en pixels") \
    X(Module1, Comment05, "Coordonnees du debut de la ligne,x") \
    X(Module1, Comment06, "y") \
    X(Module1, Comment07, "z") \
    X(Module1, Comment08, "Coordonnees de la fin de la ligne,x") \
    X(Module1, Comment09, "y") \
    X(Module1, Comment10, "z") \
    X(Module1, Comment11, "Orientation,R/x") \
    X(Module1, comment12, "R/y") \
    X(Module1, Comment13, "R/z") \
    X(Module1, Comment14, "Dimensions,Longueur") \
    X(Module1, Comment15, "Largeur") \
    X(Module1, Comment16, "Dimensions,Longueur / X") \
    X(Module1, Comment17, "Largeur / Y") \
    X(Module1, Comment18, "Epaisseur / Z") \
    X(Module1, Comment19, "Dimensions,Longueur / Y") \
    X(Module1, Comment20, "Rayon") \
    X(Module1, Comment21, "Nb de facettes") \
    X(Module1, Comment22, "Aspect,Composante Rouge") \
    X(Module1, Comment23, "Composante Verte") \
    X(Module1, Comment24, "Composante Bleu") \
    X(Module1, Comment26, "Epaisseur du trait en Pixel") \
    X(Module1, AproposDescription, "Programme de dessin de formes parametriques simples.") \
    X(Module1, AproposComment, "Chaque forme se recalcule a partir de ses formules.") \
    X(Module1, Aproposname, "Realise par l'equipe Tridalo") \
    X(Module1, efEnregistrerModif, "Enregistrer les modifications avant de fermer") \
    X(Module1, bNePasEnregistrer, "Ne pas enregistrer") \
    X(Module1, bEnregistrer, "Enregistrer") \
    X(Module1, bAnnuler, "Annuler") \
    X(Module1, Erreur01, "La version de Tridalo en votre possession est trop ancienne pour lire ce fichier") \
    X(Module1, Erreur02, "Cas non prevu par le programmeur") \
    X(Module1, Erreur04, "L'enregistrement du fichier n'a pu se realiser.") \
    X(Module1, Erreur05, "Une erreur s'est produite.") \
    X(TextFenetre, Tableur, "Tableur") \
    X(TextFenetre, Annuler, "Annuler") \
    X(TextFenetre, AffContSurf, "Affichage du contour des surfaces") \
    X(TextFenetre, Surfaces, "Surfaces") \
    X(TextFenetre, Rien, "Rien") \
    X(TextFenetre, SansTitre, "Sans Titre") \
    X(TextFenetre, Graphique, "Graphique") \
    X(TextFenetre, OptionsDocument, "Options Document") \
    X(TextFenetre, Caracteristiques, "Caracteristiques") \
    X(TextFenetre, LargeurColonnes, "Largeur des colonnes") \
    X(TextFenetre, HauteurRangees, "Hauteur des rangées") \
    X(TextFenetre, Colorisees, "Colorisées") \
    X(mMenu, mFichier, "Fichier") \
    X(mMenu, mNouveau, "Nouveau") \
    X(mMenu, mOuvrir, "Ouvrir...") \
    X(mMenu, mFermer, "Fermer") \
    X(mMenu, mSauvegarder, "Sauvegarder") \
    X(mMenu, mSauvegarderSous, "Sauvegarder Sous...") \
    X(mMenu, mQuitter, "Quitter") \
    X(mMenu, mEdition, "Edition") \
    X(mMenu, mAnnuler, "Annuler") \
    X(mMenu, mCouper, "Couper") \
    X(mMenu, mCopier, "Copier") \
    X(mMenu, mColler, "Coller") \
    X(mMenu, mEffacer, "Effacer") \
    X(mMenu, mCellules, "") \
    X(mMenu, mNouveauPoint, "") \
    X(mMenu, mNouvelleLigne, "") \
    X(mMenu, mNouveauPlan, "") \
    X(mMenu, mEnX, "") \
    X(mMenu, mEnY, "") \
    X(mMenu, mEnZ, "") \
    X(mMenu, mNouveauPave, "") \
    X(mMenu, mNouveauCylindre, "") \
    X(mMenu, mCalcul, "Calcul") \
    X(mMenu, mGraphique, "") \
    X(mMenu, mOptions, "Options") \
    X(mMenu, mApropos, "A propos de Tridalo...")

// The argument defaults to empty, so a text is called as Module1::kErreur(). The default lookup
// ignores the argument and returns the default text.
#define TRIDALO_DECLARE_TEXTE(groupe, nom, defaut) \
    namespace groupe { std::string nom(const std::string& argument = std::string()); }
// Groups become namespaces, so two groups may use one name, but a name repeated within a group
// fails to compile as a redefinition.
TRIDALO_TEXTES_NOMMES(TRIDALO_DECLARE_TEXTE)
#undef TRIDALO_DECLARE_TEXTE

struct TexteNomme {
    // Group and name joined by a dot, such as "Module1.kErreur": the same string the generated
    // function passes to the lookup.
    const char* nom;      // qualified name, the key of the lookup
    // Returned as it stands when no lookup is set.
    const char* defaut;
};

// The whole table, in declaration order, for the lookup's translators and tests.
extern const TexteNomme kTextesNommes[];
// Defined from the array's size, so it follows the number of X entries without being kept by hand.
extern const int kNbTextesNommes;
