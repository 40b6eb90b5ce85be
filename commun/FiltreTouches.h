#pragma once
#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;

// The keyboard as every window reads it. A key reaches the windows' key
// handlers as one text: Return 13, keypad Enter 3, Tab and Backtab 9, the
// arrows 28 (left) to 31 (down), otherwise what the key types. Installed on a
// text field, the filter takes undo and redo away from the field, keys and
// context menu alike: the program has no undo.
class FiltreTouches : public QObject {
    Q_OBJECT

public:
    // The key's text for the key handlers. A key held with Ctrl or Meta (and
    // not Alt, which with Ctrl stands for AltGr) is a command, never typing:
    // it gives the empty text, so that Ctrl+M never acts as Return and
    // Ctrl+Z never types a z.
    static QString Texte(const QKeyEvent& event);
    // Return, Enter or Tab, as Texte gives them: the keys that validate an entry.
    static bool EstValidation(const QString& texte);
    // Shift held for this key; Backtab counts as Shift+Tab.
    static bool AvecShift(const QKeyEvent& event);
    // A key that undoes or redoes an edit on this platform.
    static bool EstAnnulation(const QKeyEvent& event);

    // Whose are the copy, cut and paste keys that a text field claims: the
    // menu bar's, whose items work on whole cells (the document's entry
    // field), or the field's own, on its text (every other field).
    enum class Presse { Menu, Champ };

    // Filters the field's events for as long as it lives.
    static void Installe(QLineEdit* champ, Presse presse = Presse::Champ);

protected:
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    FiltreTouches(QObject* parent, Presse presse);

    Presse m_Presse;
};
