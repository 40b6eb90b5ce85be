#pragma once
#include <QKeySequence>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;

// The application's one menu bar: four menus built once from one table into
// actions found by name. Choosing an entry, from its menu or by its
// shortcut, hands its name to Choisi; opening a menu first runs AvantUsage,
// the enabling cycle.
class Menu : public QObject {
    Q_OBJECT

public:
    enum class Genre { Menu, Entree, SousMenu, Separateur, Quitter, AppMenu };

    // One row of the bar: the item, where it goes and what it shows.
    struct Ligne {
        const char* nom;
        const char* parent;   // the menu or submenu that holds it; none for a menu
        Genre genre;
        std::string (*constante)(const std::string&);   // its caption's named text, else
        const char* texte;                               // a fixed caption
        const char* raccourci;                           // none: not set
        bool autoEnabled;
    };
    static const std::vector<Ligne>& Table();

    // Builds the bar into barre and makes its items the ones that the
    // enabling events reach by name.
    explicit Menu(QMenuBar* barre);
    ~Menu() override;

    // Each builds one menu with its entries.
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();

    // The item of that name, searched through the whole bar; none when the
    // bar has none. A menu or submenu gives the entry that opens it.
    QAction* Item(const std::string& nom) const;
    QMenu* SousMenu(const std::string& nom) const;
    const Ligne* LigneDe(const std::string& nom) const;

    // Disables every item that only an enabling event may enable.
    void DesactiveTout();
    bool EstRaccourci(const QKeyEvent& touche) const;

    std::function<void()> AvantUsage;
    std::function<void(const std::string& nom)> Choisi;

private:
    void Construit(const char* menu);

    QMenuBar* m_Barre;
    std::map<std::string, QAction*> m_Items;
    std::map<std::string, QMenu*> m_Menus;
    std::vector<QKeySequence> m_Raccourcis;
    class ElementMenu;
    std::map<std::string, std::unique_ptr<ElementMenu>> m_Elements;
};
