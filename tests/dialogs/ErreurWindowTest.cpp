#include "dialogs/ErreurWindow.h"
#include "model/Module1.h"
#include "model/TextesNommes.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(ErreurWindowTest, TwoReportsLeaveOneWindowShowingTheSecond)
{
    ErreurWindow::Installer();
    Module1::AfficheErreur(Module1::Erreur01());
    ErreurWindow* first = ErreurWindow::Instance();
    Module1::AfficheErreur(Module1::Erreur05());
    EXPECT_EQ(ErreurWindow::Instance(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->STerreur->text(), QString("Une erreur s'est produite."));
}

TEST(ErreurWindowTest, OkHidesAndTheNextReportShowsTheSameWindowAgain)
{
    ErreurWindow::Installer();
    Module1::AfficheErreur("premier");
    ErreurWindow* window = ErreurWindow::Instance();
    EXPECT_EQ(window->PushButton1->text(), QString("OK"));
    QTest::mouseClick(window->PushButton1, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());

    Module1::AfficheErreur("second");
    EXPECT_EQ(ErreurWindow::Instance(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->STerreur->text(), QString("second"));
    window->hide();
}

TEST(ErreurWindowTest, HasNoCloseButton)
{
    const Qt::WindowFlags flags = ErreurWindow::Instance()->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
}
