#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The application's one error window: a picture, a message and an OK button
// that hides it. It has no close box and is never modal: whoever reports an
// error goes on at once.
class ErreurWindow : public QDialog {
    Q_OBJECT
public:
    // The shared window, created at first use and again after it was closed;
    // not shown.
    static ErreurWindow* Instance();
    // Makes the model's error reports go to this window.
    static void Installer();

    // Replaces the message; does not show the window.
    void Initialisation(const QString& message);
    void PushButton1_Pressed();

    QPushButton* PushButton1 = nullptr;
    QLabel* STerreur = nullptr;
    QLabel* Canvas1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ErreurWindow();
    void PlaceMessage();
};
