/*
 * Each target maps menu item names to handlers; one shortcut test serves the whole program.
 */
#include "commun/MenuCible.h"

namespace {

RaccourciMenuFn& Raccourcis()
{
    static RaccourciMenuFn estRaccourci;
    return estRaccourci;
}

} // namespace

bool MenuCible::AMenuHandler(const std::string& item) const
{
    return m_MenuHandlers.count(item) != 0;
}

bool MenuCible::MenuAction(const std::string& item)
{
    const auto handler = m_MenuHandlers.find(item);
    // A missing handler and one returning false both report the item as not handled.
    return handler != m_MenuHandlers.end() && handler->second();
}

void MenuCible::AjouteMenuHandler(const std::string& item, std::function<bool()> handler)
{
    m_MenuHandlers[item] = std::move(handler);
}

void DefinirRaccourcisMenu(RaccourciMenuFn estRaccourci) { Raccourcis() = std::move(estRaccourci); }

bool EstRaccourciMenu(const QKeyEvent& touche)
{
    // Until a test is set, no key counts as a menu shortcut.
    return Raccourcis() && Raccourcis()(touche);
}
