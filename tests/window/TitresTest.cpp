/*
 * Tests the column and row title strips by painting them into a GraphicsRecorder, whose fixed text
 * metrics make every line and label position an exact number. Each paint must draw four frame
 * lines, then a separator at each boundary strictly inside the strip, then a centred label for
 * each visible column or row. The label successors TitreColPlus and TitreRangeePlus are tested
 * alone and against scrolled paints. WalkColumns and WalkRows step through every column or row
 * from the first, and the strips must match them call for call. Extreme values must paint
 * boundedly, and widget tests cover the Init methods, focus and a real screen grab.
 */
#include "window/CTitreCol.h"
#include "window/CTitreRangees.h"

#include "tests/support/GraphicsRecorder.h"

#include <QEvent>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Kind = GraphicsRecorder::Kind;
// The int64_t extremes, used as the values a damaged file could hold.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// 7.6 pixels a character: "A" is 7 pixels wide once truncated, "AT" 15 and
// "484" 22, so a missed truncation moves the label by a fraction. Lines of
// text are 14 pixels high, so a baseline lies 7 below the middle.
GraphicsRecorder Recorder() { return GraphicsRecorder(7.6, 14.0); }

// One expected DrawString call: its text and the x and y it was given.
struct Label {
    std::string text;
    double x, y;
};

// The four lines of the frame, then `lines`, then `labels`, in that order and
// nothing else.
void ExpectCalls(const GraphicsRecorder& g, double W, double H, const std::vector<std::vector<double>>& lines,
                 const std::vector<Label>& labels)
{
    // The frame traces the outermost pixels, top, right, bottom and then left, using W - 1 and H -
    // 1 because the last pixel sits one below the size.
    std::vector<std::vector<double>> expected = {
        {0, 0, W - 1, 0}, {W - 1, 0, W - 1, H - 1}, {W - 1, H - 1, 0, H - 1}, {0, H - 1, 0, 0}};
    expected.insert(expected.end(), lines.begin(), lines.end());
    // The count is checked with ASSERT so the index loops below never read past the recorded
    // calls.
    ASSERT_EQ(g.calls.size(), expected.size() + labels.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const GraphicsRecorder::Call& c = g.calls[i];
        EXPECT_EQ(c.kind, Kind::Line) << "call " << i;
        EXPECT_EQ((std::vector<double>{c.a, c.b, c.c, c.d}), expected[i]) << "call " << i;
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const GraphicsRecorder::Call& c = g.calls[expected.size() + i];
        EXPECT_EQ(c.kind, Kind::String) << "label " << i;
        EXPECT_EQ(c.text, labels[i].text) << "label " << i;
        EXPECT_EQ(c.a, labels[i].x) << labels[i].text;
        EXPECT_EQ(c.b, labels[i].y) << labels[i].text;
    }
}

// ---------------------------------------------------------------- columns

struct ColCase {
    const char* name;
    // `count` columns of `width` pixels, scrolled by `offset` and painted in a W x H strip;
    // `separators` are the x values of the boundary lines drawn.
    int64_t count, width, offset, W, H;
    std::vector<double> separators;
    std::vector<Label> labels;
};

void PrintTo(const ColCase& c, std::ostream* os) { *os << c.name; }

class ColumnStripPaint : public ::testing::TestWithParam<ColCase> {};

TEST_P(ColumnStripPaint, FrameSeparatorsAndLabelsExactly)
{
    const ColCase& c = GetParam();
    CTitreCol strip;
    strip.NbColonnes = c.count;
    strip.LargColonnes = c.width;
    strip.Xpos = c.offset;
    GraphicsRecorder g = Recorder();
    // Event_Paint is called directly with the recorder, so no widget has to be shown.
    strip.Event_Paint(g, c.W, c.H);
    std::vector<std::vector<double>> lines;
    for (double x : c.separators)
        lines.push_back({x, 0, x, static_cast<double>(c.H - 1)});
    ExpectCalls(g, c.W, c.H, lines, c.labels);
}

// In Defaults, column A spans 0..80 and its truncated label width is 7, so x = 40 - 3.5 = 36.5,
// and the baseline is 20 / 2 + 14 / 2 = 17. In Scrolled, column 46 (AT) spans 3600..3680, so its
// label x is 3640 - 7.5 - 3655 = -22.5 and its right boundary lies at 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnStripPaint,
    ::testing::Values(
        // E is still drawn though centred past the right edge.
        ColCase{"Defaults", 50, 80, 0, 345, 20, {80, 160, 240, 320},
                {{"A", 36.5, 17}, {"B", 116.5, 17}, {"C", 196.5, 17}, {"D", 276.5, 17}, {"E", 356.5, 17}}},
        // The boundary at 345 is the right edge, not drawn; AT is cut on the left.
        ColCase{"Scrolled", 50, 80, 3655, 345, 20, {25, 105, 185, 265},
                {{"AT", -22.5, 17}, {"AU", 57.5, 17}, {"AV", 137.5, 17}, {"AW", 217.5, 17}, {"AX", 297.5, 17}}},
        ColCase{"CountZeroDrawsTheFrameOnly", 0, 80, 0, 345, 20, {}, {}},
        ColCase{"NegativeCountDrawsTheFrameOnly", -5, 80, 0, 345, 20, {}, {}},
        // A column starting exactly at the right edge is not drawn, nor its boundary.
        ColCase{"RightEdgeExcluded", 50, 80, 0, 320, 20, {80, 160, 240},
                {{"A", 36.5, 17}, {"B", 116.5, 17}, {"C", 196.5, 17}, {"D", 276.5, 17}}},
        // A's right end at x = 1 hides its label; at x = 2 it is drawn.
        ColCase{"LastPixelOfAColumnHidesIt", 50, 80, 79, 345, 20, {1, 81, 161, 241, 321},
                {{"B", 37.5, 17}, {"C", 117.5, 17}, {"D", 197.5, 17}, {"E", 277.5, 17}, {"F", 357.5, 17}}},
        ColCase{"TwoPixelsOfAColumnShowIt", 50, 80, 78, 345, 20, {2, 82, 162, 242, 322},
                {{"A", -41.5, 17}, {"B", 38.5, 17}, {"C", 118.5, 17}, {"D", 198.5, 17}, {"E", 278.5, 17},
                 {"F", 358.5, 17}}},
        // A boundary at x = 0 is not drawn.
        ColCase{"BoundaryOnTheLeftEdge", 3, 80, 80, 345, 20, {80, 160}, {{"B", 36.5, 17}, {"C", 116.5, 17}}},
        // Halves stay: odd widths and heights centre on fractions.
        ColCase{"FractionsKept", 3, 25, 0, 100, 21, {25, 50, 75},
                {{"A", 9, 17.5}, {"B", 34, 17.5}, {"C", 59, 17.5}}},
        // Zero-wide columns all sit on one spot, each one drawn as the walk does.
        ColCase{"ZeroWidthColumns", 3, 0, -10, 345, 20, {10, 10, 10},
                {{"A", 6.5, 17}, {"B", 6.5, 17}, {"C", 6.5, 17}}}),
    [](const ::testing::TestParamInfo<ColCase>& info) { return std::string(info.param.name); });

// A label and the label expected to follow it.
struct NextCase {
    const char* label;
    const char* next;
};

void PrintTo(const NextCase& c, std::ostream* os) { *os << '"' << c.label << '"'; }

class TitreColPlusTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(TitreColPlusTest, NextLabelCarriesLikeBase26WithoutZero)
{
    EXPECT_EQ(CTitreCol::TitreColPlus(GetParam().label), GetParam().next) << GetParam().label;
}

// Z carries to A and bumps the letter before it, like base 26 without a zero digit, and an empty
// label gives A. Where the cases run outside A..Z, the last changed character simply moves to the
// next code: z to {, 9 to :.
INSTANTIATE_TEST_SUITE_P(Labels, TitreColPlusTest,
                         ::testing::Values(NextCase{"A", "B"}, NextCase{"Y", "Z"}, NextCase{"Z", "AA"},
                                           NextCase{"AZ", "BA"}, NextCase{"ZZ", "AAA"}, NextCase{"", "A"},
                                           NextCase{"BZZ", "CAA"}, NextCase{"ZZZ", "AAAA"},
                                           // Once the carry is spent the rest is copied as it is.
                                           NextCase{"ZZA", "ZZB"}, NextCase{"zZ", "{A"}, NextCase{"a9", "a:"}));

// The label the strip draws first when scrolled to column n (counted from 1).
std::string FirstColumnLabel(int64_t n, int64_t count = kMax)
{
    // With Xpos at (n - 1) * 80, column n's left edge sits at x 0, so its label is drawn first; an
    // empty result means no label was drawn.
    CTitreCol strip;
    strip.NbColonnes = count;
    strip.LargColonnes = 80;
    strip.Xpos = (n - 1) * 80;
    GraphicsRecorder g = Recorder();
    strip.Event_Paint(g, 345, 20);
    const auto labels = g.Of(Kind::String);
    return labels.empty() ? std::string() : labels.front().text;
}

struct NamedColumn {
    int64_t column;
    const char* label;
};

void PrintTo(const NamedColumn& c, std::ostream* os) { *os << c.column; }

class ColumnName : public ::testing::TestWithParam<NamedColumn> {};

TEST_P(ColumnName, ScrolledToTheColumnTheStripShowsItsLabel)
{
    EXPECT_EQ(FirstColumnLabel(GetParam().column), GetParam().label) << GetParam().column;
}

// The 26 single letters come first, so column 27 is AA, and 702 = 26 + 26 * 26 is ZZ. kMax / 80 is
// as far as an 80-pixel offset can reach, so its label must be computed without stepping through
// every column before it.
INSTANTIATE_TEST_SUITE_P(Columns, ColumnName,
                         ::testing::Values(NamedColumn{1, "A"}, NamedColumn{26, "Z"}, NamedColumn{27, "AA"},
                                           NamedColumn{52, "AZ"}, NamedColumn{53, "BA"}, NamedColumn{702, "ZZ"},
                                           NamedColumn{703, "AAA"}, NamedColumn{18278, "ZZZ"},
                                           NamedColumn{8353082583, "AAAAAAAA"},
                                           NamedColumn{kMax / 80, "AEJRIWPRTXUMS"}));

// Scrolling far must name every column as stepping from "A" would.
TEST(ColumnNameWalk, AnyScrolledColumnMatchesSteppingFromA)
{
    // Each of 20000 consecutive scroll positions must match the label built by repeated
    // TitreColPlus, which catches an off-by-one at carries such as Z to AA and ZZ to AAA.
    std::string label = "A";
    for (int64_t n = 1; n <= 20000; ++n) {
        ASSERT_EQ(FirstColumnLabel(n, 20000), label) << n;
        label = CTitreCol::TitreColPlus(label);
    }
}

// ---------------------------------------------------------------- rows

struct RowCase {
    // The expected labels are built from the first one's number, their count, and the first
    // baseline, one row height apart.
    const char* name;
    int64_t count, height, offset, W, H;
    std::vector<double> separators;
    int64_t firstLabel;
    int64_t labelCount;
    double firstY;   // baseline of the first label
};

// x of a label of 1, 2 or 3 characters in a 40-pixel strip: (40 - 7) / 2,
// (40 - 15) / 2, (40 - 22) / 2.
double RowLabelX(const std::string& label) { return label.size() == 1 ? 16.5 : label.size() == 2 ? 12.5 : 9; }

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowStripPaint : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowStripPaint, FrameSeparatorsAndLabelsExactly)
{
    const RowCase& c = GetParam();
    CTitreRangees strip;
    strip.NbRangees = c.count;
    strip.HautRangees = c.height;
    strip.Ypos = c.offset;
    GraphicsRecorder g = Recorder();
    strip.Event_Paint(g, c.W, c.H);
    std::vector<std::vector<double>> lines;
    for (double y : c.separators)
        lines.push_back({0, y, static_cast<double>(c.W - 1), y});
    std::vector<Label> labels;
    for (int64_t i = 0; i < c.labelCount; ++i) {
        const std::string text = std::to_string(c.firstLabel + i);
        // Each label's baseline sits exactly one row height below the previous one's.
        labels.push_back({text, RowLabelX(text), c.firstY + static_cast<double>(i * c.height)});
    }
    ExpectCalls(g, c.W, c.H, lines, labels);
}

// Separator positions from `from` to `to` inclusive, 20 apart, as for default 20-pixel rows.
std::vector<double> Every20(double from, double to)
{
    std::vector<double> v;
    for (double y = from; y <= to; y += 20)
        v.push_back(y);
    return v;
}

// Row 1 spans 0..20, so its baseline is 10 + 7 = 17, and 322 pixels show 16 full rows plus 2, so
// 17 labels are drawn. In LastRowsOnly, row 11 starts at offset 200, so rows 11 and 12 appear,
// with boundaries at 220 - 200 = 20 and 240 - 200 = 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowStripPaint,
    ::testing::Values(
        // Row 17's label lies below the bottom edge but is drawn.
        RowCase{"Defaults", 500, 20, 0, 40, 322, Every20(20, 320), 1, 17, 17},
        // Row 484 is centred on y = -8; the last boundary (10000 - 9678 = 322) is the edge.
        RowCase{"Scrolled", 500, 20, 9678, 40, 322, Every20(2, 302), 484, 17, -1},
        RowCase{"CountZeroDrawsTheFrameOnly", 0, 20, 0, 40, 322, {}, 0, 0, 0},
        RowCase{"FractionsKept", 2, 21, 0, 40, 50, {21, 42}, 1, 2, 17.5},
        RowCase{"LastRowsOnly", 12, 20, 200, 40, 322, Every20(20, 40), 11, 2, 17}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

class TitreRangeePlusTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(TitreRangeePlusTest, NextLabelIsTheLeadingNumberPlusOneTruncated)
{
    EXPECT_EQ(CTitreRangees::TitreRangeePlus(GetParam().label), GetParam().next) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Labels, TitreRangeePlusTest,
    ::testing::Values(NextCase{"0", "1"}, NextCase{"9", "10"}, NextCase{"499", "500"}, NextCase{"999", "1000"},
                      NextCase{"007", "8"}, NextCase{"1,5", "2"},
                      // Not a number: counts as 0.
                      NextCase{"", "1"}, NextCase{"abc", "1"}, NextCase{"-", "1"}, NextCase{" 5", "1"},
                      // Only the leading number is read.
                      NextCase{"12abc", "13"}, NextCase{"2.7", "3"}, NextCase{".5", "1"},
                      // Truncated towards zero.
                      NextCase{"-1", "0"}, NextCase{"-2", "-1"}, NextCase{"-2.5", "-1"}, NextCase{"-0.5", "0"},
                      NextCase{"-0", "1"}, NextCase{"-10", "-9"},
                      // Past 64 bits without overflow.
                      NextCase{"9223372036854775807", "9223372036854775808"},
                      NextCase{"99999999999999999999", "100000000000000000000"}));

// Row labels start from 1, so the label is stepped from "0" before each comparison; with Ypos at
// (n - 1) * 20, row n's label is drawn first.
TEST(RowNameWalk, AnyScrolledRowMatchesSteppingFromZero)
{
    std::string label = "0";
    for (int64_t n = 1; n <= 20000; ++n) {
        label = CTitreRangees::TitreRangeePlus(label);
        CTitreRangees strip;
        strip.NbRangees = 20000;
        strip.HautRangees = 20;
        strip.Ypos = (n - 1) * 20;
        GraphicsRecorder g = Recorder();
        strip.Event_Paint(g, 40, 322);
        const auto labels = g.Of(Kind::String);
        ASSERT_FALSE(labels.empty()) << n;
        ASSERT_EQ(labels.front().text, label) << n;
    }
}

// With 2^31 rows and an offset of 2^31 * 20 - 322, the last row ends at the bottom edge, so its
// baseline is 322 - 10 + 7 = 319. The 17 labels run from 2^31 - 16 to 2^31, reached without
// stepping from row 1.
TEST(RowStripHugeCount, TwoBillionRowsScrolledToTheEndPaintAtOnce)
{
    CTitreRangees strip;
    strip.NbRangees = int64_t{1} << 31;
    strip.HautRangees = 20;
    strip.Ypos = strip.NbRangees * 20 - 322;
    GraphicsRecorder g = Recorder();
    strip.Event_Paint(g, 40, 322);
    const auto labels = g.Of(Kind::String);
    ASSERT_EQ(labels.size(), 17u);
    EXPECT_EQ(labels.front().text, "2147483632");
    EXPECT_EQ(labels.back().text, "2147483648");
    EXPECT_EQ(labels.back().b, 322 - 10 + 7);
}

// ---------------------------------------------------------------- damaged values

struct Extreme {
    int64_t count, size, offset, W, H;
};

// Values a damaged file can bring: the paint ends at once, without overflow
// (run under the sanitizers to see it), and draws a bounded number of things.
void PrintTo(const Extreme& e, std::ostream* os)
{
    *os << e.count << " of " << e.size << " at " << e.offset << " in " << e.W << " x " << e.H;
}

class DamagedValues : public ::testing::TestWithParam<Extreme> {};

TEST_P(DamagedValues, PaintEndsAndDrawsBoundedly)
{
    // The same extreme values go to both strips, and fewer than 40000 recorded calls show that
    // each paint drew a bounded amount instead of one item per column or row.
    const Extreme& e = GetParam();
    CTitreCol col;
    col.NbColonnes = e.count;
    col.LargColonnes = e.size;
    col.Xpos = e.offset;
    GraphicsRecorder gc = Recorder();
    col.Event_Paint(gc, e.W, e.H);
    EXPECT_LT(gc.calls.size(), 40000u);

    CTitreRangees rows;
    rows.NbRangees = e.count;
    rows.HautRangees = e.size;
    rows.Ypos = e.offset;
    GraphicsRecorder gr = Recorder();
    rows.Event_Paint(gr, e.W, e.H);
    EXPECT_LT(gr.calls.size(), 40000u);
}

// The cases mix extreme counts, sizes and offsets of both signs. The last is a 2^31-column strip
// whose offset equals its full width, so the last column's right edge lies at x 0.
INSTANTIATE_TEST_SUITE_P(Values, DamagedValues,
                         ::testing::Values(Extreme{kMax, kMax, kMax, 345, 322}, Extreme{kMax, kMax, kMin, 345, 322},
                                           Extreme{kMax, kMin, kMax, 345, 322}, Extreme{kMax, kMin, kMin, 345, 322},
                                           Extreme{kMin, kMin, kMin, kMin, kMin}, Extreme{kMax, 1, 0, 345, 322},
                                           Extreme{kMax, 1, kMax - 100, 345, 322}, Extreme{kMax, 0, -10, 345, 322},
                                           Extreme{kMax, -80, -3655, 345, 322}, Extreme{kMax, 80, 0, kMax, kMax},
                                           Extreme{int64_t{1} << 31, 80, int64_t{80} << 31, 345, 322}));

// The plain walk over every column and row from the first, as a reference
// for the strips, which go straight to the visible ones.
void WalkColumns(Graphics& g, int64_t n, int64_t L, int64_t X, int64_t W, int64_t H)
{
    g.DrawLine(0, 0, W - 1, 0);
    g.DrawLine(W - 1, 0, W - 1, H - 1);
    g.DrawLine(W - 1, H - 1, 0, H - 1);
    g.DrawLine(0, H - 1, 0, 0);
    // A boundary is drawn only strictly inside the strip: not at x 0, where the frame already is,
    // and not at W or beyond.
    for (int64_t k = 1; k <= n; ++k)
        if (k * L - X > 0 && k * L - X < W)
            g.DrawLine(k * L - X, 0, k * L - X, H - 1);
    std::string label = "A";
    for (int64_t j = 0; j < n; ++j) {
        const int64_t left = j * L, right = left + L;
        // The label width is truncated to whole pixels before centring, so "A" counts as 7 pixels
        // at 7.6 a character.
        const double tw = std::trunc(g.StringWidth(label));
        // A label is drawn when its column starts left of W and ends more than one pixel right of
        // 0, so a column showing only its last pixel gets no label.
        if (left - X < W && right - X > 1)
            g.DrawString(label, (left + right) / 2.0 - tw / 2 - X, H / 2.0 + g.TextHeight() / 2);
        label = CTitreCol::TitreColPlus(label);
    }
}

void WalkRows(Graphics& g, int64_t n, int64_t L, int64_t Y, int64_t W, int64_t H)
{
    g.DrawLine(0, 0, W - 1, 0);
    g.DrawLine(W - 1, 0, W - 1, H - 1);
    g.DrawLine(W - 1, H - 1, 0, H - 1);
    g.DrawLine(0, H - 1, 0, 0);
    for (int64_t k = 1; k <= n; ++k)
        if (k * L - Y > 0 && k * L - Y < H)
            g.DrawLine(0, k * L - Y, W - 1, k * L - Y);
    std::string label = "0";
    for (int64_t j = 0; j < n; ++j) {
        // The label is advanced before it is used, so row j, counted from 0, is labelled j + 1.
        label = CTitreRangees::TitreRangeePlus(label);
        const int64_t top = j * L, bottom = top + L;
        const double tw = std::trunc(g.StringWidth(label));
        if (top - Y < H && bottom - Y > 1)
            g.DrawString(label, (W - tw) / 2.0, g.TextHeight() / 2 + L / 2.0 + top - Y);
    }
}

void ExpectSameCalls(const GraphicsRecorder& actual, const GraphicsRecorder& walk)
{
    // Each call's kind, four numbers and text must match in order, so any extra, missing or moved
    // call fails with both versions printed.
    ASSERT_EQ(actual.calls.size(), walk.calls.size());
    for (std::size_t i = 0; i < walk.calls.size(); ++i) {
        const auto &a = actual.calls[i], &w = walk.calls[i];
        EXPECT_TRUE(a.kind == w.kind && a.a == w.a && a.b == w.b && a.c == w.c && a.d == w.d && a.text == w.text)
            << "call " << i << ": " << a.text << " " << a.a << " " << a.b << " " << a.c << " " << a.d << " instead of "
            << w.text << " " << w.a << " " << w.b << " " << w.c << " " << w.d;
    }
}

// Negative and zero sizes, offsets on both sides of every boundary, odd sizes:
// the direct path must draw exactly what the walk draws.
TEST(StripsAgainstTheWalk, SameCallsForSmallValuesOfEverySign)
{
    // Fourteen offsets on both sides of 0 and 80 meet eight sizes, including zero and negatives,
    // and four counts. The strips are 345 x 21 and 41 x 322, so odd sizes give half-pixel centres.
    for (int64_t n : {0, 1, 3, 50})
        for (int64_t L : {-80, -7, -1, 0, 1, 7, 21, 80})
            for (int64_t offset : {-400, -81, -80, -79, -1, 0, 1, 2, 78, 79, 80, 81, 3655, 3999}) {
                SCOPED_TRACE(::testing::Message() << "count " << n << " size " << L << " offset " << offset);
                CTitreCol col;
                col.NbColonnes = n;
                col.LargColonnes = L;
                col.Xpos = offset;
                GraphicsRecorder gc = Recorder(), wc = Recorder();
                col.Event_Paint(gc, 345, 21);
                WalkColumns(wc, n, L, offset, 345, 21);
                ExpectSameCalls(gc, wc);

                CTitreRangees rows;
                rows.NbRangees = n;
                rows.HautRangees = L;
                rows.Ypos = offset;
                GraphicsRecorder gr = Recorder(), wr = Recorder();
                rows.Event_Paint(gr, 41, 322);
                WalkRows(wr, n, L, offset, 41, 322);
                ExpectSameCalls(gr, wr);
            }
}

// ---------------------------------------------------------------- widgets

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    // Returns false so that the widget still receives its paint event; the filter only counts it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The strip is shown and painted, then InitTitreCol changes the values and resets Xpos, and no
// paint event may follow within 50 ms; the later update() shows the counter does see a requested
// repaint.
TEST(TitreColWidget, InitSetsTheValuesResetsTheOffsetAndDoesNotRepaint)
{
    CTitreCol strip;
    strip.resize(345, 20);
    strip.NbColonnes = 50;
    strip.LargColonnes = 80;
    strip.Xpos = 3655;
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    QTest::qWait(50);
    PaintCounter counter;
    strip.installEventFilter(&counter);

    strip.InitTitreCol(30, 60);
    QTest::qWait(50);
    EXPECT_EQ(strip.NbColonnes, 30);
    EXPECT_EQ(strip.LargColonnes, 60);
    EXPECT_EQ(strip.Xpos, 0);
    EXPECT_EQ(counter.count, 0);

    strip.update();   // the counter does see a requested redraw
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.count > 0; }, 1000));
}

TEST(TitreRangeesWidget, InitSetsTheValuesAndResetsTheOffset)
{
    CTitreRangees strip;
    strip.Ypos = 9678;
    // InitTitreRangees is tested without showing the widget: it sets both values and resets Ypos
    // to 0.
    strip.InitTitreRangees(500, 20);
    EXPECT_EQ(strip.NbRangees, 500);
    EXPECT_EQ(strip.HautRangees, 20);
    EXPECT_EQ(strip.Ypos, 0);
}

TEST(TitresWidgets, StripsTakeNoFocusAndDrawTheirFrameAndLabelsOverTheWindow)
{
    // Both strips sit over a white, auto-filled window, so any white pixel inside a strip shows
    // that the strip painted no background of its own.
    QWidget window;
    window.resize(385, 342);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto* col = new CTitreCol(&window);
    col->setGeometry(40, 0, 345, 20);
    col->InitTitreCol(50, 80);
    auto* rows = new CTitreRangees(&window);
    rows->setGeometry(0, 20, 40, 322);
    rows->InitTitreRangees(500, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(col->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(rows->focusPolicy(), Qt::NoFocus);

    const QImage image = window.grab().toImage();
    ASSERT_EQ(image.width(), 385);
    // Gray below 96 counts as ink; inkIn counts the ink pixels in an inclusive rectangle.
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 96; };
    const auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += dark(x, y) ? 1 : 0;
        return n;
    };
    // Column strip: frame, the boundary after A, label A around x = 40 + 40.
    EXPECT_TRUE(dark(40, 10));
    EXPECT_TRUE(dark(384, 10));
    // (100, 0) and (100, 19) lie on the column strip's top and bottom frame lines, and (120, 10)
    // on the boundary after A, at 40 + 80.
    EXPECT_TRUE(dark(100, 0));
    EXPECT_TRUE(dark(100, 19));
    EXPECT_TRUE(dark(120, 10));
    EXPECT_GT(inkIn(70, 2, 90, 17), 5);
    EXPECT_EQ(inkIn(45, 2, 65, 17), 0);   // no background fill: white shows through
    // Row strip: frame, the boundary after row 1, label 1 around y = 20 + 10.
    EXPECT_TRUE(dark(0, 100));
    EXPECT_TRUE(dark(39, 100));
    // (20, 40) lies on the boundary after row 1, at 20 + 20, and the label 1 is centred around y
    // 30.
    EXPECT_TRUE(dark(20, 40));
    EXPECT_GT(inkIn(10, 22, 30, 38), 5);
    EXPECT_EQ(inkIn(2, 42, 8, 58), 0);
}

} // namespace
