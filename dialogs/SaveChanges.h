#pragma once
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// The prompt a modified document's closing asks: save, don't save, or go
// back. It only records the answer and hides; one shared instance serves
// every prompt.
class SaveChanges : public QDialog {
    Q_OBJECT
public:
    // The shared prompt, created at first use and again if it was destroyed;
    // not shown.
    static SaveChanges* Instance();

    // The question as the document window asks it: "Save", "Cancel" or
    // "NoSave". The real prompt by default; tests answer in its place.
    static std::function<QString()> Demande;
    // Shows the shared prompt modally and returns its answer.
    static QString DemandeParDialogue();

    // Clears the last answer, shows the prompt modally and returns once it is
    // hidden; a dismissal by other means than the three buttons is "Cancel".
    QString Pose();

    // The last answer: "Save", "Cancel" or "NoSave"; empty until one is given.
    QString ButtonPressed;

    void Save_Pressed();
    void Cancel_Pressed();
    void NoSave_Pressed();

    QLabel* StaticText1 = nullptr;
    QPushButton* Save = nullptr;
    QPushButton* Cancel = nullptr;
    QWidget* Canvas1 = nullptr;
    QPushButton* NoSave = nullptr;

protected:
    // Escape and the window manager's close both come here.
    void reject() override;

private:
    SaveChanges();
    void Repond(const char* mot);
};
