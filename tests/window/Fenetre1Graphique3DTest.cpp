#include "Fenetre1Fixture.h"

#include "commun/CadreFenetre.h"
#include "dialogs/OptionDoc.h"
#include "view3d/Surface3D.h"
#include "window/CTableauVue.h"
#include "window/SaisieTextField.h"
#include "tests/support/ImageMontree.h"

#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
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

// A rectangle at A1, the number 3 at B1 and two 3D windows on the document:
// the one it opened first is no longer the one it keeps.
class Fenetre1Graphique3D : public Fenetre1Fixture, public ::testing::WithParamInterface<CasGeste> {
protected:
    void SetUp() override
    {
        Fenetre1Fixture::SetUp();
        OptionDoc::DefinirBip([] {});
        ASSERT_FALSE(fenetre->MenuAction("NouveauPlanenZ"));
        T().SetData(0, 1, FaitNombre("3"));
        T().Calcul();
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
// them; an entry that reaches no slot, or changes nothing they draw from,
// asks them for nothing.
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
                     Tape(f, "", 3);
                     QTest::keyClick(f.Saisie(), Qt::Key_Return);
                 },
                 Image::Inchangee},
        CasGeste{"RetourSansRienSurLaForme",
                 [](Fenetre1& f) {
                     Tape(f, "", 1);
                     QTest::keyClick(f.Saisie(), Qt::Key_Return);
                 },
                 Image::Inchangee},
        CasGeste{"MemeNombreRetape",
                 [](Fenetre1& f) {
                     Tape(f, "3", 2);
                     QTest::keyClick(f.Saisie(), Qt::Key_Return);
                 },
                 Image::Inchangee},
        CasGeste{"CalculSansChangement", [](Fenetre1& f) { f.MenuAction("OptionsCalcul"); }, Image::Inchangee},
        // Written behind the recalculation's back: the command finds it.
        CasGeste{"CalculQuiEloigneLaForme",
                 [](Fenetre1& f) {
                     f.Tableau().Data(0, 0)->Texte[0] = "1000000";
                     f.MenuAction("OptionsCalcul");
                 },
                 Image::Vide}),
    [](const auto& info) { return std::string(info.param.nom); });

namespace {

// The paint passes of one top-level window: for each, whether it painted the
// grid and how many frames the 3D windows had drawn when it began.
class Passes : public QObject {
public:
    Passes(QWidget* fenetre, QWidget* grille, std::vector<QPointer<WindGraph3D>> graphes)
        : m_Fenetre(fenetre), m_Grille(grille), m_Graphes(std::move(graphes))
    {
    }

    struct Passe {
        bool grille = false;
        int64_t imagesAvant = 0;
    };
    std::vector<Passe> passes;

    int64_t Images() const
    {
        int64_t n = 0;
        for (const QPointer<WindGraph3D>& g : m_Graphes)
            n += g ? g->Surface->NbImages() : 0;
        return n;
    }

protected:
    bool eventFilter(QObject* objet, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && objet == m_Fenetre)
            passes.push_back({false, Images()});
        else if (event->type() == QEvent::Paint && objet == m_Grille && !passes.empty())
            passes.back().grille = true;
        return false;
    }

private:
    QWidget* m_Fenetre;
    QWidget* m_Grille;
    std::vector<QPointer<WindGraph3D>> m_Graphes;
};

} // namespace

// The document window above two 3D windows, side by side in a frame's area
// as in the program: one top-level window, whose paint passes reach the
// screen one at a time.
class Fenetre1Graphique3DZone : public Fenetre1Fixture {
protected:
    void SetUp() override
    {
        zone.resize(1000, 800);
        zone.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&zone));
        CadreFenetre::DefinirZoneDocuments(&zone);
        Fenetre1Fixture::SetUp();
        CadreFenetre::Cadre(fenetre)->setGeometry(0, 0, 1000, 400);
        ASSERT_FALSE(fenetre->MenuAction("NouveauPlanenZ"));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fenetre->MenuAction("OptionsGraphique"));
            graphes.push_back(fenetre->oWindGraph3D);
            CadreFenetre::Cadre(graphes.back())->setGeometry(500 * i, 400, 500, 400);
        }
        for (WindGraph3D* g : graphes)
            ASSERT_TRUE(AttendImage(*g, 0));
        QTest::qWait(100);
    }
    void TearDown() override
    {
        Fenetre1Fixture::TearDown();
        for (QPointer<WindGraph3D>& g : graphes)
            delete g.data();
        CadreFenetre::DefinirZoneDocuments(nullptr);
    }

    QMdiArea zone;
    std::vector<QPointer<WindGraph3D>> graphes;
};

// The grid shows an entry at once; each 3D window then draws its new frame,
// in a later pass: the grid does not wait for the frames of a large scene.
TEST_F(Fenetre1Graphique3DZone, GridReachesTheScreenBeforeThe3DWindowsDraw)
{
    Passes passes(&zone, fenetre->TableauVue(), graphes);
    QApplication::instance()->installEventFilter(&passes);
    std::vector<int64_t> images;
    for (WindGraph3D* g : graphes)
        images.push_back(g->Surface->NbImages());

    Tape(*fenetre, "abc", 1);
    QTest::keyClick(fenetre->Saisie(), Qt::Key_Return);
    for (size_t i = 0; i < graphes.size(); ++i)
        EXPECT_TRUE(AttendImage(*graphes[i], images[i])) << i;
    QTest::qWait(100);
    QApplication::instance()->removeEventFilter(&passes);

    const auto grille = std::find_if(passes.passes.begin(), passes.passes.end(),
                                     [](const Passes::Passe& p) { return p.grille; });
    ASSERT_NE(grille, passes.passes.end());
    const int64_t imagesApres = grille + 1 == passes.passes.end() ? passes.Images() : (grille + 1)->imagesAvant;
    EXPECT_EQ(imagesApres, grille->imagesAvant);
    for (WindGraph3D* g : graphes)
        EXPECT_EQ(Compte(ImageMontree(*g)).couleurs, 0);
}
