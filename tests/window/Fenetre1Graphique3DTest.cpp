#include "Fenetre1Fixture.h"

#include "dialogs/OptionDoc.h"
#include "window/SaisieTextField.h"
#include "tests/support/ImageMontree.h"

#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <vector>

namespace {

// What the 3D windows show after the gesture.
enum class Image {
    Vide,        // nothing left to draw
    Contour,     // the rectangle's outline alone
    Inchangee,   // no new frame: the same picture
};

struct CasGeste {
    const char* nom;
    std::function<void(Fenetre1&)> geste;   // with A1, the rectangle, selected
    Image image;
};
void PrintTo(const CasGeste& c, std::ostream* os) { *os << c.nom; }

void Tape(Fenetre1& f, const char* texte, int64_t colonne)
{
    f.Tableau().xCell = colonne;
    f.Saisie()->setFocus();
    f.Saisie()->setText(QString::fromUtf8(texte));
}

} // namespace

// A rectangle at A1 and two 3D windows on the document: the one it opened
// first is no longer the one it keeps.
class Fenetre1Graphique3D : public Fenetre1Fixture, public ::testing::WithParamInterface<CasGeste> {
protected:
    void SetUp() override
    {
        Fenetre1Fixture::SetUp();
        OptionDoc::DefinirBip([] {});
        ASSERT_FALSE(fenetre->MenuAction("NouveauPlanenZ"));
        ASSERT_TRUE(fenetre->MenuAction("OptionsGraphique"));
        graphes.push_back(fenetre->oWindGraph3D);
        ASSERT_TRUE(fenetre->MenuAction("OptionsGraphique"));
        graphes.push_back(fenetre->oWindGraph3D);
        for (WindGraph3D* g : graphes) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
            ASSERT_TRUE(AttendImage(*g, 0));
        }
        Active();
        QTest::qWait(100);
    }
    void TearDown() override
    {
        OptionDoc::Instance()->hide();
        OptionDoc::DefinirBip(nullptr);
        Fenetre1Fixture::TearDown();
    }

    std::vector<QPointer<WindGraph3D>> graphes;
};

// The windows show the document as it now stands without the user clicking
// them; an entry that reaches no slot asks them for nothing.
TEST_P(Fenetre1Graphique3D, Every3DWindowOnTheDocumentShowsTheChange)
{
    const CasGeste& c = GetParam();
    std::vector<int64_t> images;
    for (WindGraph3D* g : graphes) {
        images.push_back(g->Surface->NbImages());
        ASSERT_GT(Compte(ImageMontree(*g)).couleurs, 1000);
    }

    c.geste(*fenetre);

    for (size_t i = 0; i < graphes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(graphes[i]);
        if (c.image == Image::Inchangee) {
            QTest::qWait(300);
            EXPECT_EQ(graphes[i]->Surface->NbImages(), images[i]);
            EXPECT_GT(Compte(ImageMontree(*graphes[i])).couleurs, 1000);
            continue;
        }
        EXPECT_TRUE(AttendImage(*graphes[i], images[i]));
        const PixelsMontres apres = Compte(ImageMontree(*graphes[i]));
        EXPECT_EQ(apres.couleurs, 0);
        if (c.image == Image::Contour)
            EXPECT_GT(apres.noirs, 100);
        else
            EXPECT_EQ(apres.noirs, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gestes, Fenetre1Graphique3D,
    ::testing::Values(
        CasGeste{"OptionsSansSurfaces",
                 [](Fenetre1& f) {
                     ASSERT_TRUE(f.MenuAction("OptionsOptions"));
                     OptionDoc::Instance()->SurfRien->setChecked(true);
                     QTest::mouseClick(OptionDoc::Instance()->ButtonOK, Qt::LeftButton);
                 },
                 Image::Contour},
        CasGeste{"TexteValideParRetour",
                 [](Fenetre1& f) {
                     Tape(f, "abc", 1);
                     QTest::keyClick(f.Saisie(), Qt::Key_Return);
                 },
                 Image::Vide},
        CasGeste{"TexteValideParLeBouton",
                 [](Fenetre1& f) {
                     Tape(f, "abc", 1);
                     QTest::mousePress(f.Validation(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
                     QTest::mouseRelease(f.Validation(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
                 },
                 Image::Vide},
        CasGeste{"Effacer", [](Fenetre1& f) { f.MenuAction("EditClear"); }, Image::Vide},
        CasGeste{"RetourSansRienSurUnSlotVide",
                 [](Fenetre1& f) {
                     Tape(f, "", 2);
                     QTest::keyClick(f.Saisie(), Qt::Key_Return);
                 },
                 Image::Inchangee}),
    [](const auto& info) { return std::string(info.param.nom); });
