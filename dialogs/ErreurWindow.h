#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The application's one error window: a message and an OK button that hides
// it. It has no close button and is never modal.
class ErreurWindow : public QDialog {
    Q_OBJECT
public:
    // The shared window, created at first use; not shown.
    static ErreurWindow* Instance();
    // Makes the model's error reports go to this window.
    static void Installer();

    void Initialisation(const QString& message);
    void PushButton1_Pressed();

    QLabel* STerreur = nullptr;
    QPushButton* PushButton1 = nullptr;

private:
    ErreurWindow();
};
