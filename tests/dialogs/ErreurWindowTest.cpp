#include "commun/Pictures.h"
#include "dialogs/ErreurWindow.h"
#include "model/Module1.h"
#include "model/Services.h"
#include "model/TextesNommes.h"
#include "tests/support/CasControle.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Reports go through the model's error report, as the program's own do; each
// test leaves the shared window hidden.
class ErreurWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ErreurWindow::Installer(); }
    void TearDown() override
    {
        ErreurWindow::Instance()->hide();
        Services::DefinirAfficheurErreur(nullptr);
    }

    static ErreurWindow* Rapporte(const std::string& message)
    {
        Module1::AfficheErreur(message);
        return ErreurWindow::Instance();
    }
};

TEST_F(ErreurWindowTest, TwoReportsLeaveOneWindowShowingTheSecond)
{
    ErreurWindow* first = Rapporte(Module1::Erreur01());
    ErreurWindow* second = Rapporte(Module1::Erreur05());
    EXPECT_EQ(second, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->STerreur->text(), QString("Une erreur s'est produite."));
    EXPECT_EQ(first->findChildren<QLabel*>(QStringLiteral("STerreur")).size(), 1);
}

// A modal show would not come back before the user pressed OK; reaching the
// checks at all shows the report returned at once.
TEST_F(ErreurWindowTest, ReportReturnsAtOnceWithTheWindowShownNonModal)
{
    ErreurWindow* window = Rapporte("premier");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(window->parentWidget(), nullptr);
}

TEST_F(ErreurWindowTest, OkHidesAndTheNextReportShowsTheSameWindowAgain)
{
    ErreurWindow* window = Rapporte("premier");
    EXPECT_EQ(window->PushButton1->text(), QString("OK"));
    QTest::mouseClick(window->PushButton1, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());

    EXPECT_EQ(Rapporte("second"), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->STerreur->text(), QString("second"));
}

namespace {

struct CasTouche {
    const char* nom;
    Qt::Key key;
    bool hides;
};
void PrintTo(const CasTouche& cas, std::ostream* os) { *os << cas.nom; }

} // namespace

class ErreurWindowKeyTest : public ErreurWindowTest, public ::testing::WithParamInterface<CasTouche> {};

// The key goes where the user's would: to the focused OK button, which passes
// it on to the window.
TEST_P(ErreurWindowKeyTest, OnlyReturnAndEnterAcknowledge)
{
    ErreurWindow* window = Rapporte("message");
    QWidget* cible = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(cible, GetParam().key);
    EXPECT_EQ(window->isVisible(), !GetParam().hides);
    EXPECT_EQ(ErreurWindow::Instance(), window) << "a key must not close and replace the window";
}

INSTANTIATE_TEST_SUITE_P(Keys, ErreurWindowKeyTest,
    ::testing::Values(CasTouche{"Return", Qt::Key_Return, true}, CasTouche{"Enter", Qt::Key_Enter, true},
                      CasTouche{"Escape", Qt::Key_Escape, false}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(ErreurWindowTest, FixedSizeFrameWithoutCloseOrMaximiseBox)
{
    ErreurWindow* window = Rapporte("message");
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "without it the system adds its own boxes";
    EXPECT_EQ(window->minimumSize(), QSize(502, 144));
    EXPECT_EQ(window->maximumSize(), QSize(502, 144));
    EXPECT_EQ(window->windowTitle(), QString());
    EXPECT_TRUE(window->PushButton1->isDefault());
}

class ErreurWindowControlTest : public ErreurWindowTest, public ::testing::WithParamInterface<CasControle> {};

TEST_P(ErreurWindowControlTest, SitsAtItsPlace)
{
    auto* control = ErreurWindow::Instance()->findChild<QWidget*>(GetParam().nom);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), GetParam().boite);
}

INSTANTIATE_TEST_SUITE_P(Form, ErreurWindowControlTest,
    ::testing::Values(CasControle{"Canvas1", QRect(7, 12, 80, 80)}, CasControle{"STerreur", QRect(74, 34, 354, 68)},
                      CasControle{"PushButton1", QRect(413, 109, 69, 20)}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(ErreurWindowTest, CanvasShowsTheErrorPictureWhenItLoads)
{
    ErreurWindow* window = Rapporte("message");
    ASSERT_NE(window->Canvas1, nullptr);
    EXPECT_FALSE(window->Canvas1->focusPolicy() & Qt::TabFocus);
    const QPixmap* image = ImageErreur();
    if (image)
        EXPECT_EQ(window->Canvas1->pixmap().size(), image->size());
    else
        EXPECT_TRUE(window->Canvas1->pixmap().isNull());
}

// A message of several lines must stay readable: clear of the OK button and of
// the picture.
TEST_F(ErreurWindowTest, LongMessageGrowsBesideThePictureAboveTheButton)
{
    ErreurWindow* window = Rapporte("ligne\nligne\nligne\nligne\nligne\nligne");
    const QRect grown = window->STerreur->geometry();
    EXPECT_GT(grown.height(), 68);
    EXPECT_LT(grown.bottom(), window->PushButton1->geometry().top());
    EXPECT_GE(grown.top(), 0);
    EXPECT_GT(grown.left(), window->Canvas1->geometry().right());

    const QString huge = QString("mot ").repeated(400);
    Rapporte(huge.toStdString());
    EXPECT_LT(window->STerreur->geometry().bottom(), window->PushButton1->geometry().top());
    EXPECT_EQ(window->STerreur->toolTip(), huge);

    Rapporte("court");
    EXPECT_EQ(window->STerreur->geometry(), QRect(74, 34, 354, 68)) << "a short message goes back to its box";
    EXPECT_TRUE(window->STerreur->toolTip().isEmpty());
}

// A word wider than the box, such as a long file name, must not stick out of
// it on either side: it wraps within the box, nothing of it is lost, and the
// tooltip holds the message in one piece.
struct CasMotLong {
    const char* nom;
    QString message;
};
void PrintTo(const CasMotLong& c, std::ostream* os) { *os << c.nom; }

class ErreurWindowMotLongTest : public ErreurWindowTest, public ::testing::WithParamInterface<CasMotLong> {};

TEST_P(ErreurWindowMotLongTest, WrapsInsideTheBoxWithTheWholeMessageInTheTooltip)
{
    const QString& message = GetParam().message;
    ErreurWindow* window = Rapporte(message.toStdString());
    QLabel* label = window->STerreur;
    const QRect boite = label->geometry();
    const QRect lignes = label->fontMetrics().boundingRect(QRect(0, 0, boite.width(), 100000),
                                                           Qt::TextWordWrap | Qt::AlignHCenter, label->text());
    EXPECT_LE(lignes.width(), boite.width());
    EXPECT_GT(boite.left(), window->Canvas1->geometry().right());
    EXPECT_LT(boite.bottom(), window->PushButton1->geometry().top());
    EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)), message);
    EXPECT_EQ(label->toolTip(), message);
}

INSTANTIATE_TEST_SUITE_P(Messages, ErreurWindowMotLongTest, ::testing::Values(
    CasMotLong{"NomDeFichier", QString("nom-de-fichier-").repeated(8) + ".trd"},
    CasMotLong{"DansUnePhrase", "Impossible d'ouvrir le fichier « " + QString("x").repeated(150)
                                    + ".trd » : Aucun fichier ou dossier de ce type"},
    CasMotLong{"AccentsCombines", QString::fromUtf8("e\xCC\x81").repeated(80)},
    CasMotLong{"TropLongPourLaFenetre", QString("y").repeated(2000)}),
    [](const auto& info) { return std::string(info.param.nom); });

// A combining accent stays with its letter when the word breaks.
TEST_F(ErreurWindowTest, LongWordBreaksBetweenWholeCharacters)
{
    ErreurWindow* window = Rapporte(QString::fromUtf8("e\xCC\x81").repeated(80).toStdString());
    const QString montre = window->STerreur->text();
    EXPECT_FALSE(montre.contains(QString(QChar(0x200B)) + QChar(0x0301)));
    EXPECT_TRUE(montre.contains(QChar(0x200B)));
}

// The program never closes the window, but the user's window manager may; the
// next report must then show a live window.
TEST_F(ErreurWindowTest, ReportAfterTheWindowWasClosedMakesANewOne)
{
    QPointer<ErreurWindow> closed = Rapporte("premier");
    closed->close();
    ErreurWindow* fresh = Rapporte("second");
    EXPECT_NE(fresh, closed.data());
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(fresh->STerreur->text(), QString("second"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 1000));
}
