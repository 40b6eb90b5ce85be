/*
 * Checks the shared prompt asked before closing a modified document. It covers the prompt's
 * fixed-size form with its texts and control boxes, and that one instance serves every prompt. It
 * covers the answer Pose returns for each way out, and the caution icon on its canvas. Pose runs
 * modally, so Demande schedules the user's gesture on a timer that fires inside the modal loop.
 */
#include "dialogs/SaveChanges.h"
#include "model/TextesNommes.h"
#include "tests/support/CasControle.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Asks the shared prompt, doing `geste` to it once it shows, as the user
// would; gives up with a plain hide so that a broken prompt fails rather
// than hangs.
QString Demande(const std::function<void(SaveChanges*)>& geste)
{
    SaveChanges* prompt = SaveChanges::Instance();
    int essais = 0;
    QTimer minuterie;
    // Polls every 10 ms from inside Pose's modal loop. The gesture fires only once the prompt is
    // the active modal widget, so clicks and keys reach a live dialog.
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        if (prompt->isVisible() && QApplication::activeModalWidget() == prompt) {
            minuterie.stop();
            geste(prompt);
        } else if (++essais > 300) {
            minuterie.stop();
            ADD_FAILURE() << "the prompt never showed modally";
            prompt->hide();
        }
    });
    minuterie.start(10);
    // Blocks until the prompt hides, with the timer driving it meanwhile, and returns the answer
    // as the button's name.
    return prompt->Pose();
}

} // namespace

TEST(SaveChangesTest, FormHasItsTextsPlacesAndNoCloseBox)
{
    SaveChanges* prompt = SaveChanges::Instance();
    EXPECT_EQ(prompt->windowTitle(), QString("Sans titre"));
    EXPECT_EQ(prompt->size(), QSize(341, 110));
    // Equal minimum and maximum sizes fix the window at 341 by 110, so it cannot be resized.
    EXPECT_EQ(prompt->minimumSize(), prompt->maximumSize());
    EXPECT_FALSE(prompt->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(prompt->StaticText1->text(), QString("Enregistrer les modifications avant de fermer"));
    EXPECT_EQ(prompt->NoSave->text(), QString("Ne pas enregistrer"));
    EXPECT_EQ(prompt->Cancel->text(), QString("Annuler"));
    EXPECT_EQ(prompt->Save->text(), QString("Enregistrer"));
    EXPECT_TRUE(prompt->Save->isDefault());
    EXPECT_EQ(prompt->parentWidget(), nullptr);
    // Boxes are in the prompt's own coordinates, as geometry gives them for direct children.
    const CasControle controles[] = {{"Canvas1", {13, 13, 46, 46}},  {"StaticText1", {70, 20, 257, 48}},
                                     {"NoSave", {13, 80, 135, 20}},  {"Cancel", {154, 80, 71, 20}},
                                     {"Save", {234, 80, 80, 20}}};
    for (const CasControle& c : controles) {
        auto* w = prompt->findChild<QWidget*>(c.nom);
        ASSERT_TRUE(w) << c.nom;
        EXPECT_EQ(w->geometry(), c.boite) << c.nom;
    }
}

// Each way out of the prompt, with a different answer left by the prompt
// before: the answer given this time is the one read, and the window hides.
struct CasReponse {
    const char* nom;
    const char* precedente;
    std::function<void(SaveChanges*)> geste;
    const char* attendue;
};
void PrintTo(const CasReponse& c, std::ostream* os) { *os << c.nom; }

class SaveChangesReponseTest : public ::testing::TestWithParam<CasReponse> {};

TEST_P(SaveChangesReponseTest, AnswerIsTheOneGivenThisTime)
{
    const CasReponse& c = GetParam();
    SaveChanges* prompt = SaveChanges::Instance();
    // Starts from a different answer, so a stale ButtonPressed left by an earlier prompt cannot
    // pass.
    prompt->ButtonPressed = c.precedente;
    EXPECT_EQ(Demande(c.geste), QString(c.attendue));
    EXPECT_EQ(prompt->ButtonPressed, QString(c.attendue));
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(SaveChanges::Instance(), prompt);
}

// Return answers Save even with focus on NoSave, since Save is the default button. Escape, a
// window-manager close and a bare hide all answer Cancel.
INSTANTIATE_TEST_SUITE_P(Gestes, SaveChangesReponseTest, ::testing::Values(
    CasReponse{"ClickSave", "NoSave", [](SaveChanges* p) { QTest::mouseClick(p->Save, Qt::LeftButton); }, "Save"},
    CasReponse{"ClickCancel", "Save", [](SaveChanges* p) { QTest::mouseClick(p->Cancel, Qt::LeftButton); }, "Cancel"},
    CasReponse{"ClickNoSave", "Save", [](SaveChanges* p) { QTest::mouseClick(p->NoSave, Qt::LeftButton); }, "NoSave"},
    CasReponse{"Return", "NoSave", [](SaveChanges* p) { QTest::keyClick(p->focusWidget(), Qt::Key_Return); }, "Save"},
    CasReponse{"ReturnWithFocusOnNoSave", "Cancel",
               [](SaveChanges* p) { p->NoSave->setFocus(); QTest::keyClick(p->NoSave, Qt::Key_Return); }, "Save"},
    CasReponse{"Escape", "Save", [](SaveChanges* p) { QTest::keyClick(p, Qt::Key_Escape); }, "Cancel"},
    CasReponse{"WindowManagerClose", "Save", [](SaveChanges* p) { p->close(); }, "Cancel"},
    CasReponse{"HiddenOtherwise", "NoSave", [](SaveChanges* p) { p->hide(); }, "Cancel"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(SaveChangesTest, SecondPromptIsTheSameWindowWithItsTextsAndNewAnswer)
{
    SaveChanges* premier = SaveChanges::Instance();
    EXPECT_EQ(Demande([](SaveChanges* p) { QTest::mouseClick(p->NoSave, Qt::LeftButton); }), QString("NoSave"));
    SaveChanges* second = SaveChanges::Instance();
    EXPECT_EQ(second, premier);
    EXPECT_EQ(Demande([](SaveChanges* p) { QTest::mouseClick(p->Cancel, Qt::LeftButton); }), QString("Cancel"));
    EXPECT_EQ(second->ButtonPressed, QString("Cancel"));
    // Asking a second time adds no buttons to the shared window.
    EXPECT_EQ(second->findChildren<QPushButton*>().size(), 3);
    EXPECT_EQ(second->StaticText1->text(), QString("Enregistrer les modifications avant de fermer"));
}

// The caution icon, whole, at the canvas's top-left corner.
TEST(SaveChangesTest, CanvasShowsTheCautionIconAtItsTopLeft)
{
    SaveChanges* prompt = SaveChanges::Instance();
    // Renders the canvas alone into a 46 by 46 image that can be compared pixel by pixel.
    const QImage image = prompt->Canvas1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(46, 46));
    // The icon size comes from the style but is capped at 46, so the expected icon fits the
    // canvas.
    const int taille =
        std::min(prompt->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, prompt->Canvas1), 46);
    const QImage attendue = prompt->style()
                                ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, prompt->Canvas1)
                                .pixmap(QSize(taille, taille), 1.0)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    int opaques = 0, differents = 0;
    for (int y = 0; y < attendue.height(); ++y)
        for (int x = 0; x < attendue.width(); ++x)
            if (qAlpha(attendue.pixel(x, y)) == 255) {
                ++opaques;
                differents += image.pixel(x, y) != attendue.pixel(x, y);
            }
    // At least a quarter of the icon must be opaque, so an empty icon cannot pass by having no
    // pixels compared.
    EXPECT_GT(opaques, taille * taille / 4);
    EXPECT_EQ(differents, 0);
}
