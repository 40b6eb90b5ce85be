/*
 * Checks FiltreTouches two ways: Texte, which turns a key event into the text the key handlers
 * receive, and Installe, which fits a QLineEdit so that undo and redo reach it neither by key nor
 * through its context menu. A table of key events drives Texte: Return, Enter, Tab and the arrows
 * become single control characters, printable text passes through, and chords with Ctrl alone or
 * with Meta give nothing. Installe is checked on real QLineEdit fields, each compared with an
 * unfiltered field so that no check can pass vacuously.
 */
#include "commun/FiltreTouches.h"
#include "tests/support/MenuContextuel.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// attendu is what Texte must return, while texte is only what the platform would put in the event.
struct CasTexte {
    const char* nom;
    Qt::Key key;
    const char* texte;   // the event's text, UTF-8
    Qt::KeyboardModifiers modifiers;
    QString attendu;
};
void PrintTo(const CasTexte& c, std::ostream* os) { *os << c.nom; }

class FiltreTouchesTexte : public ::testing::TestWithParam<CasTexte> {};

TEST_P(FiltreTouchesTexte, KeyTextForTheHandlers)
{
    const CasTexte& c = GetParam();
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.texte));
    EXPECT_EQ(FiltreTouches::Texte(event), c.attendu);
}

// Enter gives 3 and Return 13. Backtab carries no event text yet still gives 9, like Tab. Each
// arrow gives one of 28 to 31 whatever Alt or Ctrl is held. Ctrl with Alt, the AltGr case, keeps
// its text, while Ctrl alone or Meta empties it even when the text is a letter.
INSTANTIATE_TEST_SUITE_P(
    Touches, FiltreTouchesTexte,
    ::testing::Values(CasTexte{"Return", Qt::Key_Return, "\r", Qt::NoModifier, QString(QChar(13))},
                      CasTexte{"Enter", Qt::Key_Enter, "\r", Qt::KeypadModifier, QString(QChar(3))},
                      CasTexte{"Tab", Qt::Key_Tab, "\t", Qt::NoModifier, QString(QChar(9))},
                      CasTexte{"Backtab", Qt::Key_Backtab, "", Qt::ShiftModifier, QString(QChar(9))},
                      CasTexte{"Gauche", Qt::Key_Left, "", Qt::NoModifier, QString(QChar(28))},
                      CasTexte{"AltDroite", Qt::Key_Right, "", Qt::AltModifier, QString(QChar(29))},
                      CasTexte{"CtrlHaut", Qt::Key_Up, "", Qt::ControlModifier, QString(QChar(30))},
                      CasTexte{"Bas", Qt::Key_Down, "", Qt::NoModifier, QString(QChar(31))},
                      CasTexte{"Lettre", Qt::Key_A, "a", Qt::NoModifier, "a"},
                      CasTexte{"Majuscule", Qt::Key_A, "A", Qt::ShiftModifier, "A"},
                      CasTexte{"Accent", Qt::Key_Eacute, "é", Qt::NoModifier, "é"},
                      CasTexte{"AltLettre", Qt::Key_A, "a", Qt::AltModifier, "a"},
                      CasTexte{"AltGr", Qt::Key_At, "@", Qt::ControlModifier | Qt::AltModifier, "@"},
                      // Ctrl+M is a carriage return to the system, not Return.
                      CasTexte{"CtrlM", Qt::Key_M, "\r", Qt::ControlModifier, ""},
                      CasTexte{"CtrlZControle", Qt::Key_Z, "\x1a", Qt::ControlModifier, ""},
                      CasTexte{"CtrlZLettre", Qt::Key_Z, "z", Qt::ControlModifier, ""},
                      CasTexte{"CtrlMajZ", Qt::Key_Z, "Z", Qt::ControlModifier | Qt::ShiftModifier, ""},
                      CasTexte{"MetaA", Qt::Key_A, "a", Qt::MetaModifier, ""}),
    [](const auto& info) { return std::string(info.param.nom); });

// Every key this platform undoes or redoes with: a field with the filter keeps
// its text, where a field without it changes.
TEST(FiltreTouches, UndoAndRedoKeysChangeNothing)
{
    QList<QKeySequence> touches = QKeySequence::keyBindings(QKeySequence::Undo);
    touches += QKeySequence::keyBindings(QKeySequence::Redo);
    // Bindings differ by platform, so at least one is required for the loop below to check
    // anything.
    ASSERT_FALSE(touches.isEmpty());
    for (const QKeySequence& touche : touches) {
        for (const bool filtre : {false, true}) {
            QLineEdit champ;
            if (filtre)
                FiltreTouches::Installe(&champ);
            QTest::keyClicks(&champ, "abc");
            QTest::keyClick(&champ, Qt::Key_Backspace);
            // Typing abc then Backspace leaves ab with an undo step pending, so an undo key that
            // acts shows as abc.
            QTest::keySequence(&champ, touche);
            const QString apresEdition = champ.text();
            // An undo by call is not stopped by the filter, and it leaves a redo step for the
            // second press of the key.
            champ.undo();
            const QString annule = champ.text();
            QTest::keySequence(&champ, touche);
            if (filtre) {
                EXPECT_EQ(apresEdition, QString("ab")) << touche.toString().toStdString();
                EXPECT_EQ(champ.text(), annule) << touche.toString().toStdString();
            } else {
                // Else the keys never reached the field as undo or redo.
                EXPECT_TRUE(apresEdition != "ab" || champ.text() != annule) << touche.toString().toStdString();
            }
        }
    }
}

TEST(FiltreTouches, ContextMenuKeepsTheEditsButUndoAndRedo)
{
    QLineEdit nu;
    nu.setText("ab");
    // The standard menu belongs to the caller, hence the unique_ptr. An unfiltered field must
    // offer undo, or the check below proves nothing.
    std::unique_ptr<QMenu> standard(nu.createStandardContextMenu());
    QStringList captions;
    for (const QAction* action : standard->actions())
        if (!action->isSeparator())
            captions << action->text();
    ASSERT_TRUE(OffreAnnulation(captions));

    QLineEdit champ;
    FiltreTouches::Installe(&champ);
    champ.setText("ab");
    champ.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&champ));
    const QStringList filtre = MenuContextuel(&champ);
    EXPECT_FALSE(OffreAnnulation(filtre)) << filtre.join('|').toStdString();
    // Exactly two entries fewer: undo and redo go, and every other edit command stays.
    EXPECT_EQ(filtre.size(), captions.size() - 2) << filtre.join('|').toStdString();
}

} // namespace
