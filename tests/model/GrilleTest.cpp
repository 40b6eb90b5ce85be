/*
 * Tests the grid CTableau: its reset by InitTableau, its painting through Event_Paint, selection
 * by a mouse press, the cursor moves, the bounds scan, and the hand-over to the Services hooks.
 * CelleTemoin draws its slot rectangle as an oval and adds a fixed point to the bounds, so the
 * recorded calls show which slots were painted and where. PeintureDeReference paints by testing
 * every line and every slot; the parameterised and sweep tests compare Event_Paint's call list
 * with it call by call, and the other tests check numbers worked out by hand. Each test builds its
 * own grid through Grille. The Services hooks are the only shared state, and the GrilleServices
 * fixture sets them in SetUp and clears them in TearDown.
 */
#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/CTableau.h"
#include "model/Services.h"
#include "model/ValeursMinMax.h"
#include "tests/support/GraphicsRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = GraphicsRecorder::Kind;
using Call = GraphicsRecorder::Call;

// A cell that records the rectangle it is drawn in (as an oval's four
// values: left, top, right, bottom) and widens the bounds by one point.
class CelleTemoin : public CCellule {
public:
    // The type is only stored here. Temoin then calls Constructor, which passes it to SetType, so
    // a cell made through Temoin carries kCelPt, kCelCube or whatever type was asked for.
    explicit CelleTemoin(int32_t type = kCelPt, double x = 0, double y = 0, double z = 0)
        : m_x(x), m_y(y), m_z(z)
    {
        m_Type = type;
    }
    void Constructor() override { SetType(m_Type); }
    // The rectangle arrives in control coordinates. Recording it as an oval lets a test read left,
    // top, right and bottom from the call's a, b, c and d, and tell cell calls apart from the
    // grid's lines and frame.
    void Draw(Graphics& g, int64_t left, int64_t top, int64_t right, int64_t bottom) override
    {
        g.DrawOval(static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                   static_cast<double>(bottom));
    }
    // Each pair is widened by this cell's point only. For example, Temoin(kCelPt, -2, 3, 4) moves
    // xMin to -2, yMax to 3 and zMax to 4, and leaves xMax, yMin and zMin wherever the scan
    // started them.
    void ScanMinMax(ValeursMinMax& v) override
    {
        v.xMin = std::min(v.xMin, m_x);
        v.xMax = std::max(v.xMax, m_x);
        v.yMin = std::min(v.yMin, m_y);
        v.yMax = std::max(v.yMax, m_y);
        v.zMin = std::min(v.zMin, m_z);
        v.zMax = std::max(v.zMax, m_z);
    }

private:
    int32_t m_Type;
    double m_x, m_y, m_z;
};

// Builds a cell and calls Constructor before handing it out. Every test that places a shape goes
// through here, so none can forget the call.
std::shared_ptr<CCellule> Temoin(int32_t type = kCelPt, double x = 0, double y = 0, double z = 0)
{
    auto cellule = std::make_shared<CelleTemoin>(type, x, y, z);
    cellule->Constructor();
    return cellule;
}

// The default 20-point rows and 80-point columns match the sizes that most expected coordinates in
// this file are computed from.
std::shared_ptr<CTableau> Grille(int64_t rows, int64_t columns, int64_t rowHeight = 20, int64_t columnWidth = 80)
{
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(rows, columns, rowHeight, columnWidth);
    return grille;
}

// Every slot of the array, spare row and column included, holds a cell, so
// that any slot drawn or skipped wrongly shows.
void Remplir(CTableau& grille)
{
    // DataRangees and DataColonnes count the spare row and column too (501 by 51 for a 500 by 50
    // grid). A paint that draws a spare slot it should skip therefore shows up as an extra oval.
    for (int64_t r = 0; r < grille.DataRangees(); ++r)
        for (int64_t c = 0; c < grille.DataColonnes(); ++c)
            grille.SetData(r, c, Temoin());
}

// The paint written as plainly as it is described: every line and every slot
// tested. Sizes below 1 count as 1, as in the grid.
std::vector<Call> PeintureDeReference(CTableau& t, int64_t W, int64_t H)
{
    GraphicsRecorder g;
    // Sizes of 0 or less become 1 before any edge is computed, so damaged sizes still give
    // distinct edges. The Vue with row height 0 and column width -4 depends on this.
    const int64_t L = std::max<int64_t>(t.LargColonnes, 1);
    const int64_t R = std::max<int64_t>(t.HautRangees, 1);
    // The border comes first, clockwise from the top-left, at W - 1 and H - 1, so it stays inside
    // a W by H control.
    g.DrawLine(0, 0, W - 1, 0);
    g.DrawLine(W - 1, 0, W - 1, H - 1);
    g.DrawLine(W - 1, H - 1, 0, H - 1);
    g.DrawLine(0, H - 1, 0, 0);
    // Column k's right edge lies at k * L - Xpos. With L = 80 and Xpos = 0 in a 250-wide control,
    // k = 1..3 give 80, 160 and 240, while k = 4 gives 320 and is dropped. The strict test also
    // drops edges that land exactly on 0 or on W.
    for (int64_t k = 1; k <= t.NbColonnes; ++k) {
        const int64_t x = k * L - t.Xpos;
        if (0 < x && x < W)
            g.DrawLine(x, 0, x, H - 1);
    }
    for (int64_t k = 1; k <= t.NbRangees; ++k) {
        const int64_t y = k * R - t.Ypos;
        if (0 < y && y < H)
            g.DrawLine(0, y, W - 1, y);
    }
    // The frame needs both coordinates to be at least 1. It is placed at the slot's top-left
    // corner and given the slot's width and height, not its far corner. Only the lower bound is
    // tested, so a selection on the spare slot still gets a frame.
    if (t.xCell >= 1 && t.yCell >= 1) {
        g.SetPenSize(3);
        g.DrawRect((t.xCell - 1) * L - t.Xpos, (t.yCell - 1) * R - t.Ypos, L, R);
    }
    // The pen goes back to 1 whether or not a frame was drawn, so every paint ends its set-up with
    // a PenSize call of 1 before any cell.
    g.SetPenSize(1);
    // Only document slots are visited here. Cells in the spare row and column are filled by
    // Remplir but never drawn by this reference.
    for (int64_t r = 0; r < t.NbRangees; ++r)
        for (int64_t c = 0; c < t.NbColonnes; ++c) {
            const int64_t left = c * L - t.Xpos;
            const int64_t top = r * R - t.Ypos;
            const int64_t right = left + L;
            const int64_t bottom = top + R;
            // A slot is drawn when it reaches past 0 on its far edges and starts before W and H.
            // With Xpos = 30, slot A1 runs from -30 to 50, so it passes even when W = 0, which is
            // the Vues case for an empty control.
            if (0 < right && left < W && 0 < bottom && top < H)
                if (auto cellule = t.Data(r, c))
                    cellule->Draw(g, left, top, right, bottom);
        }
    return g.calls;
}

// One line per call, with kind, the four numbers and the pen, used only in failure messages. The
// text field is not printed.
std::string Decrire(const std::vector<Call>& calls)
{
    std::ostringstream out;
    for (const Call& c : calls)
        out << static_cast<int>(c.kind) << ' ' << c.a << ' ' << c.b << ' ' << c.c << ' ' << c.d << " pen "
            << c.pen << '\n';
    return out.str();
}

// Compares every recorded field, text and pen included, with exact double equality, because the
// two paints must produce the same numbers.
bool MemeAppel(const Call& a, const Call& b)
{
    return a.kind == b.kind && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.text == b.text
        && a.pen == b.pen;
}

// Each paint gets a fresh recorder, so the returned list holds only this paint's calls.
std::vector<Call> Peindre(CTableau& grille, int64_t W, int64_t H)
{
    GraphicsRecorder g;
    grille.Event_Paint(g, W, H);
    return g.calls;
}

// ---------------------------------------------------------------- set-up

// A grid that has been used, then set up again as a new document: everything
// returns to a new document's state but the result of the last Calcul.
TEST(GrilleInit, InitTableauResetsAUsedGridButLeavesBCalcul)
{
    // Every field changed below differs from the value InitTableau gives it, so each later
    // expectation shows a real reset rather than a value that was never touched.
    auto grille = Grille(4, 3, 33, 120);
    Remplir(*grille);
    grille->Xpos = 300;
    grille->Ypos = -7;
    grille->xCell = 3;
    grille->yCell = 4;
    grille->Modif = true;
    grille->Xmini = -1;
    grille->Xmaxi = 2;
    grille->Ymini = -3;
    grille->Ymaxi = 4;
    grille->Zmini = -5;
    grille->Zmaxi = 6;
    grille->SensLectHori = -1;
    grille->SensLectVerti = -1;
    grille->AffContour = 0;
    grille->AffSurface = 0;
    grille->AffSurfGris = 0;
    grille->bCalcul = true;

    // The new sizes differ from the first ones, so the test also checks that the array is rebuilt
    // to 501 by 51 and that no old cell survives in it.
    grille->InitTableau(500, 50, 20, 80);
    EXPECT_EQ(grille->NbRangees, 500);
    EXPECT_EQ(grille->NbColonnes, 50);
    EXPECT_EQ(grille->HautRangees, 20);
    EXPECT_EQ(grille->LargColonnes, 80);
    EXPECT_EQ(grille->Xpos, 0);
    EXPECT_EQ(grille->Ypos, 0);
    EXPECT_EQ(grille->xCell, 1);
    EXPECT_EQ(grille->yCell, 1);
    EXPECT_FALSE(grille->Modif);
    for (const double borne : {grille->Xmini, grille->Xmaxi, grille->Ymini, grille->Ymaxi, grille->Zmini, grille->Zmaxi})
        EXPECT_EQ(borne, 0.0);
    for (const int64_t option : {grille->SensLectHori, grille->SensLectVerti, grille->AffContour, grille->AffSurface,
                                 grille->AffSurfGris})
        EXPECT_EQ(option, 1);
    EXPECT_TRUE(grille->bCalcul);
    // 500 x 50 document slots and a spare row and column, all empty.
    EXPECT_EQ(grille->DataRangees(), 501);
    EXPECT_EQ(grille->DataColonnes(), 51);
    for (int64_t r = 0; r < grille->DataRangees(); ++r)
        for (int64_t c = 0; c < grille->DataColonnes(); ++c)
            ASSERT_EQ(grille->Data(r, c), nullptr) << r << ',' << c;

    // Setting bCalcul to false as well shows that InitTableau leaves it exactly as it was, rather
    // than forcing it to true.
    grille->bCalcul = false;
    grille->InitTableau(2, 2, 20, 80);
    EXPECT_FALSE(grille->bCalcul);
}

// ---------------------------------------------------------------- painting

TEST(GrillePeinture, BorderThenColumnAndRowLinesAtTheirRightAndBottomEdges)
{
    auto grille = Grille(500, 50);
    // The control is 250 by 70, which leaves three column edges and three row edges inside it.
    const auto calls = Peindre(*grille, 250, 70);

    std::vector<Call> lines;
    for (const Call& c : calls)
        if (c.kind == Kind::Line)
            lines.push_back(c);
    // Border, then columns at 80, 160, 240 (320 is past the width), then rows at 20, 40, 60.
    const std::vector<std::array<double, 4>> attendu = {
        {0, 0, 249, 0}, {249, 0, 249, 69}, {249, 69, 0, 69}, {0, 69, 0, 0},
        {80, 0, 80, 69}, {160, 0, 160, 69}, {240, 0, 240, 69},
        {0, 20, 249, 20}, {0, 40, 249, 40}, {0, 60, 249, 60},
    };
    ASSERT_EQ(lines.size(), attendu.size()) << Decrire(calls);
    for (size_t i = 0; i < attendu.size(); ++i) {
        EXPECT_EQ(lines[i].a, attendu[i][0]) << i;
        EXPECT_EQ(lines[i].b, attendu[i][1]) << i;
        EXPECT_EQ(lines[i].c, attendu[i][2]) << i;
        EXPECT_EQ(lines[i].d, attendu[i][3]) << i;
    }
}

TEST(GrillePeinture, EdgeExactlyOnTheBorderDrawsNoLine)
{
    auto grille = Grille(500, 50);
    grille->Xpos = 80;   // column 1's right edge falls on x = 0
    grille->Ypos = 20;   // row 1 on y = 0, row 4 on y = H
    const auto calls = Peindre(*grille, 240, 60);   // and column 4's on x = W
    std::vector<double> xs, ys;
    for (const Call& c : calls) {
        if (c.kind != Kind::Line)
            continue;
        // Interior vertical lines run from y = 0 to H - 1 = 59. The right border has the same
        // shape at x = 239, so the test on 239 removes it; the test on 0 does the same for x = 0.
        if (c.a == c.c && c.b == 0 && c.d == 59 && c.a != 0 && c.a != 239)
            xs.push_back(c.a);
        if (c.b == c.d && c.a == 0 && c.c == 239 && c.b != 0 && c.b != 59)
            ys.push_back(c.b);
    }
    // Shifted by 80, the column edges land on 0, 80, 160 and 240. The first and last are dropped,
    // which leaves 80 and 160. The rows shift by 20, so 60 = H is dropped the same way.
    EXPECT_EQ(xs, (std::vector<double>{80, 160}));
    EXPECT_EQ(ys, (std::vector<double>{20, 40}));
}

TEST(GrillePeinture, SelectionFrameWithPenThreeThenPenBackToOneBeforeTheCells)
{
    auto grille = Grille(500, 50);
    grille->SetData(0, 0, Temoin());
    grille->xCell = 3;
    grille->yCell = 2;
    grille->Xpos = 10;
    grille->Ypos = 5;
    const auto calls = Peindre(*grille, 400, 300);

    const auto frame = std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.kind == Kind::Rect; });
    ASSERT_NE(frame, calls.end());
    EXPECT_EQ(frame->pen, 3);
    // The frame sits at (xCell - 1) * 80 - Xpos = 150 and (yCell - 1) * 20 - Ypos = 15, with the
    // slot's size of 80 by 20.
    EXPECT_EQ(frame->a, 2 * 80 - 10);
    EXPECT_EQ(frame->b, 1 * 20 - 5);
    EXPECT_EQ(frame->c, 80);
    EXPECT_EQ(frame->d, 20);
    ASSERT_NE(frame, calls.begin());
    // The pen change to 3 comes immediately before the frame, and the change back to 1 immediately
    // after it.
    EXPECT_EQ((frame - 1)->kind, Kind::PenSize);
    ASSERT_NE(frame + 1, calls.end());
    EXPECT_EQ((frame + 1)->kind, Kind::PenSize);
    EXPECT_EQ((frame + 1)->pen, 1);
    // The cell comes after, on pen 1, over the lines.
    ASSERT_EQ(calls.back().kind, Kind::Oval);
    EXPECT_EQ(calls.back().pen, 1);
}

TEST(GrillePeinture, NoFrameOutsideTheGridButThePenIsStillSetToOne)
{
    auto grille = Grille(10, 10);
    // xCell = 0 alone suppresses the frame, even though yCell keeps its value of 1.
    grille->xCell = 0;
    const auto calls = Peindre(*grille, 400, 300);
    for (const Call& c : calls)
        EXPECT_NE(c.kind, Kind::Rect);
    // The single PenSize call is the return to pen 1, which happens even though no frame was
    // drawn.
    ASSERT_EQ(std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.kind == Kind::PenSize; }), 1);
}

TEST(GrillePeinture, CellsGetTheirSlotRectangleWhenScrolled)
{
    auto grille = Grille(500, 50);
    grille->SetData(3, 2, Temoin());      // row 4, column C
    grille->SetData(0, 0, Temoin());      // A1: scrolled out of sight
    // Column C spans 160 to 240 and so appears at -10 to 70. A1's right edge falls at 80 - 170 =
    // -90, which is outside the control.
    grille->Xpos = 170;                   // A and B end at 80 and 160
    grille->Ypos = 45;
    const auto calls = Peindre(*grille, 300, 200);
    std::vector<Call> cells;
    for (const Call& c : calls)
        if (c.kind == Kind::Oval)
            cells.push_back(c);
    ASSERT_EQ(cells.size(), 1u) << Decrire(calls);
    EXPECT_EQ(cells[0].a, 2 * 80 - 170);
    EXPECT_EQ(cells[0].b, 3 * 20 - 45);
    EXPECT_EQ(cells[0].c, 3 * 80 - 170);
    EXPECT_EQ(cells[0].d, 4 * 20 - 45);
}

TEST(GrillePeinture, SlotEndingOnTheLeftBorderIsNotDrawnOnePixelFurtherItIs)
{
    auto grille = Grille(5, 5);
    grille->SetData(0, 0, Temoin());
    const auto Cellules = [&] {
        const auto calls = Peindre(*grille, 300, 200);
        return std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.kind == Kind::Oval; });
    };
    // With Xpos = 80, A1's right edge lands on 0 and the strict test skips it. At 79 one pixel of
    // the slot is still in view, so the cell is drawn.
    grille->Xpos = 80;
    EXPECT_EQ(Cellules(), 0);
    grille->Xpos = 79;
    EXPECT_EQ(Cellules(), 1);
}

// The paint computes the visible range instead of scanning every slot: it
// must give exactly the calls of the full scan.
struct Vue {
    // The first four fields build the grid, Xpos and Ypos scroll it, W and H size the control, and
    // xCell and yCell place the selection frame.
    int64_t rangees, colonnes, hautRangees, largColonnes, Xpos, Ypos, W, H, xCell, yCell;
};

// gtest calls this to name a failing parameter, so a failure shows the view instead of raw bytes.
void PrintTo(const Vue& v, std::ostream* out)
{
    *out << v.colonnes << 'x' << v.rangees << " slots " << v.largColonnes << 'x' << v.hautRangees << " scrolled "
         << v.Xpos << ',' << v.Ypos << " in " << v.W << 'x' << v.H << " selection " << v.xCell << ',' << v.yCell;
}

class GrillePeintureReference : public ::testing::TestWithParam<Vue> {};

TEST_P(GrillePeintureReference, SameCallsAsTheFullScan)
{
    const Vue& v = GetParam();
    auto grille = Grille(v.rangees, v.colonnes, v.hautRangees, v.largColonnes);
    Remplir(*grille);
    grille->Xpos = v.Xpos;
    grille->Ypos = v.Ypos;
    grille->xCell = v.xCell;
    grille->yCell = v.yCell;
    const auto attendu = PeintureDeReference(*grille, v.W, v.H);
    const auto obtenu = Peindre(*grille, v.W, v.H);
    // The assertion stops at the first difference and prints both call lists, which is enough to
    // see which line or slot was added, lost or moved.
    ASSERT_EQ(obtenu.size(), attendu.size()) << "expected\n" << Decrire(attendu) << "got\n" << Decrire(obtenu);
    for (size_t i = 0; i < attendu.size(); ++i)
        ASSERT_TRUE(MemeAppel(obtenu[i], attendu[i])) << "call " << i << "\nexpected\n"
                                                      << Decrire(attendu) << "got\n" << Decrire(obtenu);
}

INSTANTIATE_TEST_SUITE_P(Vues, GrillePeintureReference, ::testing::Values(
    Vue{12, 8, 20, 80, 0, 0, 500, 300, 1, 1},
    Vue{12, 8, 20, 80, 45, 7, 500, 300, 2, 3},         // scrolled part way into a slot
    Vue{12, 8, 20, 80, 80, 20, 240, 60, 1, 1},         // edges exactly on 0 and on W
    Vue{12, 8, 20, 80, 79, 19, 241, 61, 8, 12},        // edges one pixel inside
    Vue{12, 8, 20, 80, 30, 10, 131, 31, 1, 1},         // a slot starting on the last pixel
    Vue{12, 8, 20, 80, 30, 10, 130, 30, 1, 1},         // and one pixel later
    Vue{12, 8, 20, 80, -30, -15, 300, 200, 9, 13},     // scrolled before the grid; frame on the spare slot
    Vue{12, 8, 20, 80, 5000, 5000, 300, 200, 1, 1},    // scrolled past the grid
    Vue{12, 8, 20, 80, 600, 200, 300, 200, 1, 1},      // last column and row partly in sight
    Vue{12, 8, 20, 80, 30, 10, 1, 1, 1, 1},            // one-pixel control
    Vue{12, 8, 20, 80, 30, 10, 0, 0, 1, 1},            // empty control: a straddling slot still counts
    Vue{12, 8, 20, 80, 30, 10, -5, -5, 1, 1},
    Vue{12, 8, 20, 80, -100, -100, 50, 50, 1, 1},      // the grid starts beyond the control
    Vue{12, 8, 1, 1, 3, 2, 9, 7, 2, 2},                // one-pixel slots
    Vue{12, 8, 0, -4, 3, 2, 9, 7, 2, 2},               // damaged sizes: taken as 1
    Vue{12, 8, 300, 20, 10, 250, 70, 40, 1, 1},        // slots larger than the control
    Vue{0, 0, 20, 80, 0, 0, 300, 200, 1, 1},           // empty grid
    Vue{1, 1, 20, 80, 0, 0, 300, 200, 1, 1},
    Vue{500, 50, 20, 80, 1234, 5678, 640, 480, 20, 290}));

TEST(GrillePeinture, SweepOfOffsetsAndWidthsMatchesTheFullScan)
{
    for (int64_t taille : {1, 3, 80}) {
        // Rows are one point taller than columns are wide and Ypos is half of Xpos, so a mix-up
        // between the two axes changes the result.
        auto grille = Grille(6, 5, taille + 1, taille);
        Remplir(*grille);
        // The offsets run from before the grid's start to past its end (five columns span 5 *
        // taille). The widths start at -2, so negative and zero controls are covered, and each
        // height is one more than its width.
        for (int64_t pos = -2 * taille - 3; pos <= 7 * taille + 3; ++pos) {
            for (int64_t fenetre = -2; fenetre <= 2 * taille + 3; ++fenetre) {
                grille->Xpos = pos;
                grille->Ypos = pos / 2;
                const auto attendu = PeintureDeReference(*grille, fenetre, fenetre + 1);
                const auto obtenu = Peindre(*grille, fenetre, fenetre + 1);
                bool egal = attendu.size() == obtenu.size();
                for (size_t i = 0; egal && i < attendu.size(); ++i)
                    egal = MemeAppel(attendu[i], obtenu[i]);
                ASSERT_TRUE(egal) << "size " << taille << " offset " << pos << " width " << fenetre;
            }
        }
    }
}

// Both offsets of 1e9 are exact multiples of 80 and 20. Column edges therefore fall on 80 through
// 720, which is 9 lines, with 800 = W dropped. Row edges fall on 20 through 580, which is 29
// lines, with 600 = H dropped. The reference paint is not used here because it loops over every
// slot.
TEST(GrillePeinture, CostFollowsTheVisibleSlotsNotTheGridSize)
{
    // A scan of every slot would take hours here.
    CTableau grille;
    grille.NbColonnes = 2'000'000'000;
    grille.NbRangees = 2'000'000'000;
    grille.LargColonnes = 80;
    grille.HautRangees = 20;
    grille.Xpos = 1'000'000'000;
    grille.Ypos = 1'000'000'000;
    grille.SetData(0, 0, Temoin());
    const auto calls = Peindre(grille, 800, 600);
    const auto lignes = std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.kind == Kind::Line; });
    EXPECT_EQ(lignes, 4 + 9 + 29);   // edges at 80 ... 720 and 20 ... 580
}

TEST(GrillePeinture, ExtremeOffsetsAndSizesDrawOnlyWithinTheControl)
{
    // The sizes, counts, offsets and controls in this test sit at the ends of the int64_t range,
    // where the arithmetic on edges and slots is most exposed.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Extreme { int64_t nb, taille, pos, fenetre; };
    const Extreme cas[] = {
        {kMax, 1, kMax, 100}, {kMax, 1, kMin, 100}, {kMax, kMax, 0, 100}, {kMax, kMax, kMin, 100},
        {kMax, 1, kMax - 50, 100}, {kMin, 80, 0, 100}, {10, 80, 0, kMax}, {10, 80, kMin, kMax},
        {kMax, 7, -3, kMin},
    };
    for (const Extreme& c : cas) {
        CTableau grille;
        grille.NbColonnes = grille.NbRangees = c.nb;
        grille.LargColonnes = grille.HautRangees = c.taille;
        grille.Xpos = grille.Ypos = c.pos;
        // The selection is at the largest index, so the frame's position is computed from it as
        // well.
        grille.xCell = grille.yCell = kMax;
        Remplir(grille);
        const auto calls = Peindre(grille, c.fenetre, c.fenetre);
        // Starting at index 4 skips the border, whose coordinates include 0 and W - 1 by design.
        // For an interior line, the larger of a and b is the coordinate that varies, and it must
        // lie strictly inside the control.
        for (size_t i = 4; i < calls.size(); ++i) {
            if (calls[i].kind == Kind::Line) {
                EXPECT_GT(std::max(calls[i].a, calls[i].b), 0.0) << c.nb << ' ' << c.taille << ' ' << c.pos;
                EXPECT_LT(std::max(calls[i].a, calls[i].b), static_cast<double>(c.fenetre));
            }
            if (calls[i].kind == Kind::Oval) {
                EXPECT_GT(calls[i].c, 0.0);
                EXPECT_LT(calls[i].a, static_cast<double>(c.fenetre));
            }
        }
    }
    // One line of a one-pixel grid scrolled to its far end, at x = 50.
    CTableau grille;
    grille.NbColonnes = kMax;
    grille.NbRangees = 0;
    grille.LargColonnes = 1;
    grille.Xpos = kMax - 50;
    const auto calls = Peindre(grille, 100, 100);
    std::vector<double> xs;
    for (size_t i = 4; i < calls.size(); ++i)
        if (calls[i].kind == Kind::Line)
            xs.push_back(calls[i].a);
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                       21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                                       39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}));
}

// ---------------------------------------------------------------- press

struct Press {
    // largColonnes, hautRangees, Xpos and Ypos set up the grid and x and y are the press point;
    // colonne and rangee are the 1-based slot expected.
    int64_t largColonnes, hautRangees, Xpos, Ypos, x, y, colonne, rangee;
};

class GrillePress : public ::testing::TestWithParam<Press> {};

TEST_P(GrillePress, SelectsTheCellUnderThePressAndRaisesClickCell)
{
    const Press& p = GetParam();
    auto grille = Grille(500, 50, p.hautRangees, p.largColonnes);
    grille->Xpos = p.Xpos;
    grille->Ypos = p.Ypos;
    int redessins = 0;
    std::vector<std::pair<int64_t, int64_t>> clics;
    grille->Invalider = [&] { ++redessins; };
    grille->ClickCell = [&](int64_t colonne, int64_t rangee) { clics.emplace_back(colonne, rangee); };

    // The press returns false and is expected to cause exactly one redraw and one ClickCell call,
    // passing column and row in that order.
    EXPECT_FALSE(grille->Event_MouseDown(p.x, p.y));
    EXPECT_EQ(grille->xCell, p.colonne);
    EXPECT_EQ(grille->yCell, p.rangee);
    EXPECT_EQ(redessins, 1);
    ASSERT_EQ(clics.size(), 1u);
    EXPECT_EQ(clics[0], std::make_pair(p.colonne, p.rangee));
    // Whatever the press, the slot it selects lies in the array.
    EXPECT_LT(grille->xCell - 1, grille->DataColonnes());
    EXPECT_LT(grille->yCell - 1, grille->DataRangees());
}

constexpr int64_t kGrand = std::numeric_limits<int64_t>::max();

// The expected slot is (x + Xpos) / size + 1, held between 1 and the spare slot. For example, 85 /
// 80 gives column 2, (30 + 3960) / 80 gives 50, and a negative sum gives 1. With a size of 0 or
// -80 the size counts as 1, so x = 7 gives 8.
INSTANTIATE_TEST_SUITE_P(Presses, GrillePress, ::testing::Values(
    Press{80, 20, 0, 0, 0, 0, 1, 1},
    Press{80, 20, 0, 0, 79, 19, 1, 1},
    Press{80, 20, 0, 0, 80, 20, 2, 2},
    Press{80, 20, 45, 0, 40, 0, 2, 1},
    Press{80, 20, 0, 30, 5, 15, 1, 3},
    Press{80, 20, 3960, 9980, 30, 10, 50, 500},       // last cell
    Press{80, 20, 3960, 9980, 50, 30, 51, 501},       // one step beyond: the spare slot
    Press{80, 20, 3960, 9980, 900, 900, 51, 501},     // further beyond: held at the spare slot
    Press{80, 20, kGrand, kGrand, kGrand, kGrand, 51, 501},
    Press{80, 20, -200, -200, 10, 10, 1, 1},          // before the first cell
    Press{80, 20, 0, 0, -1, -1, 1, 1},
    Press{0, 0, 0, 0, 7, 9, 8, 10},                   // damaged sizes count as 1
    Press{-80, -20, 0, 0, 7, 9, 8, 10}));

// Invalider and ClickCell are left unset. 100 / 80 gives column 2 and 50 / 20 gives row 3.
TEST(GrillePress, WithoutHooksThePressStillSelects)
{
    auto grille = Grille(10, 10);
    EXPECT_FALSE(grille->Event_MouseDown(100, 50));
    EXPECT_EQ(grille->xCell, 2);
    EXPECT_EQ(grille->yCell, 3);
}

// ---------------------------------------------------------------- moves

struct Deplacement {
    const char* nom;
    void (CTableau::*operation)();
    int64_t xAvant, yAvant, xApres, yApres;
};

class GrilleDeplacement : public ::testing::TestWithParam<Deplacement> {};

TEST_P(GrilleDeplacement, MovesAndWraps)
{
    const Deplacement& d = GetParam();
    // Grille takes rows first, so this grid has 4 rows and 3 columns. The wrapping cases below are
    // worked out on that size.
    auto grille = Grille(4, 3);   // 3 columns, 4 rows
    int redessins = 0;
    int clics = 0;
    grille->Invalider = [&] { ++redessins; };
    grille->ClickCell = [&](int64_t, int64_t) { ++clics; };
    grille->xCell = d.xAvant;
    grille->yCell = d.yAvant;
    (grille.get()->*d.operation)();
    EXPECT_EQ(grille->xCell, d.xApres) << d.nom;
    EXPECT_EQ(grille->yCell, d.yApres) << d.nom;
    // A move changes only the selection. Unlike a press, it triggers neither a redraw nor
    // ClickCell.
    EXPECT_EQ(redessins, 0);
    EXPECT_EQ(clics, 0);
}

// NextColonne wraps to column 1 of the next row, and from the last cell back to A1. NextRangee
// wraps to row 1 in the same column. The Prec moves stop at column 1 and at row 1.
INSTANTIATE_TEST_SUITE_P(Moves, GrilleDeplacement, ::testing::Values(
    Deplacement{"NextColonne", &CTableau::NextColonne, 1, 1, 2, 1},
    Deplacement{"NextColonne at the last column", &CTableau::NextColonne, 3, 2, 1, 3},
    Deplacement{"NextColonne at the last cell", &CTableau::NextColonne, 3, 4, 1, 1},
    Deplacement{"NextRangee", &CTableau::NextRangee, 2, 1, 2, 2},
    Deplacement{"NextRangee at the last row", &CTableau::NextRangee, 2, 4, 2, 1},
    Deplacement{"PrecColonne", &CTableau::PrecColonne, 3, 2, 2, 2},
    Deplacement{"PrecColonne at column 1", &CTableau::PrecColonne, 1, 2, 1, 2},
    Deplacement{"PrecRangee", &CTableau::PrecRangee, 2, 3, 2, 2},
    Deplacement{"PrecRangee at row 1", &CTableau::PrecRangee, 2, 1, 2, 1}));

// ---------------------------------------------------------------- bounds

TEST(GrilleScanMinMax, StartsFromZeroSoTheOriginIsAlwaysInside)
{
    auto grille = Grille(5, 4);
    grille->Xmini = -100;
    grille->Zmaxi = 100;
    // Both stale bounds disappear: the scan restarts every bound from 0, not from the previous
    // values.
    grille->ScanMinMax();
    EXPECT_EQ(grille->Xmini, 0.0);
    EXPECT_EQ(grille->Zmaxi, 0.0);

    grille->SetData(2, 1, Temoin(kCelPt, -2, 3, 4));
    grille->ScanMinMax();
    EXPECT_EQ(grille->Xmini, -2.0);
    EXPECT_EQ(grille->Xmaxi, 0.0);
    EXPECT_EQ(grille->Ymini, 0.0);
    EXPECT_EQ(grille->Ymaxi, 3.0);
    EXPECT_EQ(grille->Zmini, 0.0);
    EXPECT_EQ(grille->Zmaxi, 4.0);
}

TEST(GrilleScanMinMax, EveryDocumentCellWidensTheSpareOnesDoNot)
{
    auto grille = Grille(5, 4);
    grille->SetData(0, 0, Temoin(kCelPt, 1, -1, 0));
    // The last document slot is E5 at index (4, 3), while row index 5 and column index 4 are the
    // spare ones. The spare cells' ±500 points must leave no trace in the bounds.
    grille->SetData(4, 3, Temoin(kCelCube, 0, 0, -9));     // last document cell
    grille->SetData(5, 0, Temoin(kCelPt, 500, 500, 500));   // spare row
    grille->SetData(0, 4, Temoin(kCelPt, -500, -500, -500)); // spare column
    // A number cell holding 1e9 is placed as well, and the bounds still show only the shapes'
    // points.
    auto nombre = std::make_shared<CCelNum>();
    nombre->Constructor();
    nombre->SetValNum(1e9, 0);
    grille->SetData(1, 1, nombre);
    grille->ScanMinMax();
    EXPECT_EQ(grille->Xmini, 0.0);
    EXPECT_EQ(grille->Xmaxi, 1.0);
    EXPECT_EQ(grille->Ymini, -1.0);
    EXPECT_EQ(grille->Ymaxi, 0.0);
    EXPECT_EQ(grille->Zmini, -9.0);
    EXPECT_EQ(grille->Zmaxi, 0.0);
}

// ---------------------------------------------------------------- hand-over and menus

class GrilleServices : public ::testing::Test {
protected:
    // One entry per call to the characteristics hook: the cell it received and the grid it
    // received.
    struct Remise {
        std::shared_ptr<CCellule> cellule;
        std::shared_ptr<CTableau> tableau;
    };
    // Logs each SetEnabled call as the item's name followed by on or off, so the order of the
    // calls can be checked too.
    struct ItemTemoin : Services::MenuItem {
        std::vector<std::string>* journal;
        std::string nom;
        ItemTemoin(std::vector<std::string>* j, std::string n) : journal(j), nom(std::move(n)) {}
        void SetEnabled(bool enabled) override { journal->push_back(nom + (enabled ? " on" : " off")); }
    };

    void SetUp() override
    {
        // The hook captures this fixture. TearDown clears it, and the menu bar hook too, so a
        // later test never reaches a fixture that no longer exists.
        Services::DefinirCaracteristiques(
            [this](const std::shared_ptr<CCellule>& c, const std::shared_ptr<CTableau>& t) { remises.push_back({c, t}); });
    }
    void TearDown() override
    {
        Services::DefinirCaracteristiques(nullptr);
        Services::DefinirMenuBar(nullptr);
    }

    std::vector<Remise> remises;
};

TEST_F(GrilleServices, EditCellHandsOnlyAShapeAndAlwaysTheGrid)
{
    auto grille = Grille(5, 4);
    auto forme = Temoin(kCelPt);
    auto texte = std::make_shared<CCelText>();
    texte->Constructor();
    auto nombre = std::make_shared<CCelNum>();
    nombre->Constructor();
    grille->SetData(1, 2, forme);    // C2
    grille->SetData(0, 0, texte);    // A1
    grille->SetData(0, 1, nombre);   // B1

    struct Cas { int64_t colonne, rangee; bool donneLaForme; };
    // Only C2, at column 3 and row 2, holds a shape and hands it over. The text and number cells,
    // empty slots, zero and negative indices, the spare slot and the extremes all hand over
    // nullptr. Each call still reaches the hook once and always passes the grid.
    const Cas cas[] = {
        {3, 2, true}, {1, 1, false}, {2, 1, false}, {4, 5, false}, {0, 2, false}, {3, 0, false},
        {-1, -1, false}, {5, 6, false}, {6, 2, false}, {3, 7, false},
        {kGrand, kGrand, false}, {std::numeric_limits<int64_t>::min(), 1, false},
    };
    for (const Cas& c : cas) {
        remises.clear();
        grille->EditCell(c.colonne, c.rangee);
        ASSERT_EQ(remises.size(), 1u) << c.colonne << ',' << c.rangee;
        EXPECT_EQ(remises[0].tableau, grille);
        if (c.donneLaForme)
            EXPECT_EQ(remises[0].cellule, forme);
        else
            EXPECT_EQ(remises[0].cellule, nullptr) << c.colonne << ',' << c.rangee;
    }
}

TEST_F(GrilleServices, MenuBarSelectedEnablesCopyCutPasteEvenOnAnEmptySlot)
{
    std::vector<std::string> journal;
    ItemTemoin copy(&journal, "EditCopy"), cut(&journal, "EditCut"), paste(&journal, "EditPaste");
    Services::DefinirMenuBar([&](const std::string& nom) -> Services::MenuItem* {
        if (nom == "EditCopy")
            return &copy;
        if (nom == "EditCut")
            return &cut;
        if (nom == "EditPaste")
            return &paste;
        return nullptr;
    });
    auto grille = Grille(5, 4);
    // The grid is empty and its selection is still at A1, yet all three items are enabled, in the
    // order copy, cut, paste.
    grille->Event_MenuBarSelected();
    EXPECT_EQ(journal, (std::vector<std::string>{"EditCopy on", "EditCut on", "EditPaste on"}));

    // A menu bar without one of them: the others are still enabled.
    journal.clear();
    // The lookup returns nullptr for EditCut, so that item is skipped while copy and paste are
    // still enabled.
    Services::DefinirMenuBar([&](const std::string& nom) -> Services::MenuItem* {
        return nom == "EditCut" ? nullptr : (nom == "EditCopy" ? &copy : &paste);
    });
    grille->Event_MenuBarSelected();
    EXPECT_EQ(journal, (std::vector<std::string>{"EditCopy on", "EditPaste on"}));
}

} // namespace
