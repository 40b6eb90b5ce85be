/*
 * Builds the program's four menus from one static table into QActions, keeping them by row name in
 * m_Items, the QMenus in m_Menus and an ElementMenu wrapper per row in m_Elements. The constructor
 * registers a name lookup with Services so the model can enable items by name, and a shortcut test
 * built on m_Raccourcis. The destructor withdraws both, since they capture this. Each menu opening
 * and each chosen entry goes out through the AvantUsage and Choisi callbacks, which the owner sets
 * after construction. DesactiveTout is the first step of the enabling cycle.
 */
#include "app/Menu.h"

#include "commun/MenuCible.h"
#include "model/Services.h"
#include "model/TextesNommes.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

// The model and the windows enable items through this face of an action.
class Menu::ElementMenu : public Services::MenuItem {
public:
    // Holds the action without owning it; the action belongs to the menu that made it.
    explicit ElementMenu(QAction* action) : m_Action(action) {}
    void SetEnabled(bool enabled) override { m_Action->setEnabled(enabled); }

private:
    QAction* m_Action;
};

const std::vector<Menu::Ligne>& Menu::Table()
{
    using G = Genre;
    // Built once, on the first call. A menu or submenu row must come before the rows it holds,
    // because Construit looks their parent up in m_Menus with at(), which throws on a name not yet
    // built.
    static const std::vector<Ligne> table = {
        {"menuFichier", nullptr, G::Menu, mMenu::mFichier, nullptr, "", false},
        {"FichierNouveau", "menuFichier", G::Entree, mMenu::mNouveau, nullptr, "Ctrl+N", false},
        {"FichierOuvrir", "menuFichier", G::Entree, mMenu::mOuvrir, nullptr, "Ctrl+O", false},
        {"FichierFermer", "menuFichier", G::Entree, mMenu::mFermer, nullptr, "Ctrl+w", false},
        {"FichierEnregistrer", "menuFichier", G::Entree, mMenu::mSauvegarder, nullptr, "Ctrl+S", false},
        {"FichierEnregistrerSous", "menuFichier", G::Entree, mMenu::mSauvegarderSous, nullptr, "", false},
        {"FileQuit", "menuFichier", G::Quitter, mMenu::mQuitter, nullptr, "Ctrl+Q", true},

        {"menuEdition", nullptr, G::Menu, mMenu::mEdition, nullptr, "", false},
        {"EditUndo", "menuEdition", G::Entree, mMenu::mAnnuler, nullptr, "Ctrl+Z", false},
        {"UntitledMenu4", "menuEdition", G::Separateur, nullptr, "-", nullptr, false},
        {"EditCut", "menuEdition", G::Entree, mMenu::mCouper, nullptr, "Ctrl+X", false},
        {"EditCopy", "menuEdition", G::Entree, mMenu::mCopier, nullptr, "Ctrl+C", false},
        {"EditPaste", "menuEdition", G::Entree, mMenu::mColler, nullptr, "Ctrl+V", false},
        {"EditClear", "menuEdition", G::Entree, mMenu::mEffacer, nullptr, "", false},

        {"menuCellules", nullptr, G::Menu, mMenu::mCellules, nullptr, "", false},
        {"CellulesNouveauPoint", "menuCellules", G::Entree, mMenu::mNouveauPoint, nullptr, "", false},
        {"CellulesNouvelleLigne", "menuCellules", G::Entree, mMenu::mNouvelleLigne, nullptr, "", false},
        {"CellulesNouveauPlan", "menuCellules", G::SousMenu, mMenu::mNouveauPlan, nullptr, nullptr, false},
        {"NouveauPlanenX", "CellulesNouveauPlan", G::Entree, mMenu::mEnX, nullptr, "", false},
        {"NouveauPlanenY", "CellulesNouveauPlan", G::Entree, mMenu::mEnY, nullptr, "", false},
        {"NouveauPlanenZ", "CellulesNouveauPlan", G::Entree, mMenu::mEnZ, nullptr, "", false},
        {"CellulesNouveauCube", "menuCellules", G::Entree, mMenu::mNouveauPave, nullptr, "", false},
        {"CellulesNouveauCylindre", "menuCellules", G::Entree, mMenu::mNouveauCylindre, nullptr, "", false},

        {"menuTridalo", nullptr, G::Menu, nullptr, "Tridalo", "", false},
        {"OptionsCalcul", "menuTridalo", G::Entree, mMenu::mCalcul, nullptr, "Ctrl+K", false},
        {"OptionsGraphique", "menuTridalo", G::Entree, mMenu::mGraphique, nullptr, "Ctrl+G", false},
        {"UntitledMenu1", "menuTridalo", G::Separateur, nullptr, "-", nullptr, false},
        {"OptionsOptions", "menuTridalo", G::Entree, mMenu::mOptions, nullptr, "", false},
        {"AppleAproposdePentamure", "menuTridalo", G::AppMenu, mMenu::mApropos, nullptr, "", false},
    };
    return table;
}

Menu::Menu(QMenuBar* barre) : QObject(barre), m_Barre(barre)
{
    // The order of these calls is the order of the menus on the bar, since each top menu is
    // appended to it.
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    // Gives the wrapper of any row, menus and separators included, or nullptr for a name the table
    // lacks.
    Services::DefinirMenuBar([this](const std::string& nom) -> Services::MenuItem* {
        const auto element = m_Elements.find(nom);
        return element == m_Elements.end() ? nullptr : element->second.get();
    });
    DefinirRaccourcisMenu([this](const QKeyEvent& touche) { return EstRaccourci(touche); });
}

Menu::~Menu()
{
    // Cleared here because both callbacks capture this and would dangle once the Menu is gone.
    Services::DefinirMenuBar(nullptr);
    DefinirRaccourcisMenu(nullptr);
}

void Menu::Untitled0() { Construit("menuFichier"); }
void Menu::Untitled1() { Construit("menuEdition"); }
void Menu::Untitled2() { Construit("menuCellules"); }
void Menu::Untitled3() { Construit("menuTridalo"); }

// The menu's row, then the rows of its entries and of its submenu's, in the
// table's order.
void Menu::Construit(const char* menu)
{
    for (const Ligne& ligne : Table()) {
        // Compares the text of the names, not their pointers.
        const bool estLeMenu = std::string(ligne.nom) == menu;
        const Ligne* parent = ligne.parent ? LigneDe(ligne.parent) : nullptr;
        // Reaches one level of nesting only: a row counts when its parent is the menu, or its
        // parent's parent is, as for NouveauPlanenX under CellulesNouveauPlan under menuCellules.
        const bool dansLeMenu = ligne.parent
            && (std::string(ligne.parent) == menu || (parent && parent->parent && std::string(parent->parent) == menu));
        if (!estLeMenu && !dansLeMenu)
            continue;

        // A row with a named-text function takes its caption from it, called with an empty
        // argument; otherwise the fixed text, such as "Tridalo" or "-" for a separator.
        const QString texte = QString::fromStdString(ligne.constante ? ligne.constante(std::string()) : ligne.texte);
        QAction* action = nullptr;
        if (ligne.genre == Genre::Menu || ligne.genre == Genre::SousMenu) {
            // Top menus go on the bar; a submenu goes into the QMenu of its parent row, already
            // built by the table's order.
            QMenu* sousMenu = ligne.genre == Genre::Menu ? m_Barre->addMenu(texte)
                                                         : m_Menus.at(ligne.parent)->addMenu(texte);
            sousMenu->setObjectName(ligne.nom);
            // The cycle runs before the user sees what is usable.
            connect(sousMenu, &QMenu::aboutToShow, this, [this] {
                // Checked at each opening, since the owner may set or clear it after construction.
                if (AvantUsage)
                    AvantUsage();
            });
            m_Menus[ligne.nom] = sousMenu;
            // A menu's item is the action that opens it, so DesactiveTout and Services act on the
            // menu title.
            action = sousMenu->menuAction();
        } else if (ligne.genre == Genre::Separateur) {
            action = m_Menus.at(ligne.parent)->addSeparator();
        } else {
            action = m_Menus.at(ligne.parent)->addAction(texte);
            // Copied so the lambda holds its own name for as long as the connection lasts.
            const std::string nom = ligne.nom;
            connect(action, &QAction::triggered, this, [this, nom] {
                if (Choisi)
                    Choisi(nom);
            });
        }
        action->setObjectName(ligne.nom);
        action->setVisible(true);
        if (ligne.raccourci && *ligne.raccourci) {
            // Written "Ctrl+w" in the table: Qt reads the letter alike in either case.
            const QKeySequence sequence(QString::fromLatin1(ligne.raccourci).toUpper().replace("CTRL", "Ctrl"));
            action->setShortcut(sequence);
            // Also while the characteristics window, a top-level window, is active.
            action->setShortcutContext(Qt::ApplicationShortcut);
            m_Raccourcis.push_back(sequence);
        }
        // Every row built gets an item and a wrapper, so any of them can be found and enabled by
        // name.
        m_Items[ligne.nom] = action;
        m_Elements[ligne.nom] = std::make_unique<ElementMenu>(action);
    }
}

QAction* Menu::Item(const std::string& nom) const
{
    const auto item = m_Items.find(nom);
    return item == m_Items.end() ? nullptr : item->second;
}

QMenu* Menu::SousMenu(const std::string& nom) const
{
    const auto menu = m_Menus.find(nom);
    return menu == m_Menus.end() ? nullptr : menu->second;
}

const Menu::Ligne* Menu::LigneDe(const std::string& nom) const
{
    // A linear search of the static table; the pointer returned stays valid for the program's
    // whole run.
    for (const Ligne& ligne : Table())
        if (nom == ligne.nom)
            return &ligne;
    return nullptr;
}

void Menu::DesactiveTout()
{
    // Only FileQuit is marked autoEnabled, so it and the four menu titles stay enabled; separators
    // and the submenu's item are disabled with the entries.
    for (const Ligne& ligne : Table()) {
        // The four menus open whenever one of their entries is usable.
        if (ligne.autoEnabled || ligne.genre == Genre::Menu)
            continue;
        m_Items.at(ligne.nom)->setEnabled(false);
    }
}

bool Menu::EstRaccourci(const QKeyEvent& touche) const
{
    // Matches the whole key combination, modifiers included, against the shortcuts taken from the
    // table.
    const QKeySequence sequence(touche.keyCombination());
    for (const QKeySequence& raccourci : m_Raccourcis)
        if (raccourci == sequence)
            return true;
    return false;
}
