#pragma once
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

// The about box, which is also the start-up splash: a splash (Temporisation
// set) closes itself two seconds after it was made; any window closes at a
// mouse press inside it. Every opening makes a new window, destroyed on close.
class DialAbout : public QWidget {
    Q_OBJECT
public:
    // Builds the window, centred on the main screen, and starts Timer1; the
    // opener sets Temporisation, then shows it.
    DialAbout();

    bool Temporisation = false;

    void Timer1_Action();
    bool Event_MouseDown(int x, int y);
    void Event_Opening();

    QLabel* LabelVersion = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText8 = nullptr;
    QLabel* StaticText9 = nullptr;
    QFrame* Separator1 = nullptr;
    QLabel* LabelNom = nullptr;
    QLabel* Canvas1 = nullptr;
    QLabel* StaticText5 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
