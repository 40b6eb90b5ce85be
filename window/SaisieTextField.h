#pragma once
#include <QLineEdit>

#include <functional>

// The document window's entry field. It takes Tab, Return and Enter for the
// window's key handler, keeps the keyboard rules of every text field (menu
// shortcuts to the menu bar, no undo), and puts the caret at the end of its
// text whenever it receives the focus, except back from a popup.
class SaisieTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit SaisieTextField(QWidget* parent = nullptr);

    // The window's key handler: the key as a one-character text (Return 13,
    // Enter 3, Tab 9) and Shift; true when it consumed the key.
    std::function<bool(const QString& key, bool shift)> KeyDown;

    // What the user may type; a longer content put there by the program
    // shows whole, so that validating it stores it unchanged.
    static constexpr int kLongueurSaisie = 100;

    void Event_FocusReceived();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool m_FocusParClic = false;   // the focus came with a press not yet handled
};
