#pragma once
#include <functional>
#include <map>
#include <string>

class QKeyEvent;

// An owner of menu handlers: the application, a document window, a 3D window
// or the characteristics window. Its enabling event turns on the menu items it
// answers now; its handlers run by item name while it is the active window.
class MenuCible {
public:
    virtual ~MenuCible() = default;

    virtual void Event_MenuBarSelected() = 0;

    bool AMenuHandler(const std::string& item) const;
    // Runs the handler registered under item and gives its result; false
    // when there is none.
    bool MenuAction(const std::string& item);

protected:
    void AjouteMenuHandler(const std::string& item, std::function<bool()> handler);

private:
    std::map<std::string, std::function<bool()>> m_MenuHandlers;
};

// True when the key is the shortcut of a menu item. Text fields leave such
// keys to the menu bar rather than taking them as their own copy or undo.
using RaccourciMenuFn = std::function<bool(const QKeyEvent& touche)>;
void DefinirRaccourcisMenu(RaccourciMenuFn estRaccourci);
bool EstRaccourciMenu(const QKeyEvent& touche);
