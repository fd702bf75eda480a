// Wide arcs on the screen: pieces of rings within one half, each row one
// line, the span table left in the WorkBuffer.
#include "tests/support/backends.h"
#include "tests/support/figures.h"
#include "tests/support/screen.h"

namespace {

using host::i16;
using testing_support::litPixels;
using testing_support::Pixel;
using testing_support::PixelSet;
using testing_support::positionPixel;
using testing_support::Run;
using testing_support::runs;

class WideArcs : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        h = fresh();
        h->openDisplay(4);
        h->setWindow(0, 0, 719, 695);
    }
    std::unique_ptr<host::Host> h;
};

// WideArc(100, 100, 110, 100, 100, 110, 5, 3).
const std::initializer_list<Run> kQuarterRing = {{100, 105, 107}, {101, 105, 107}, {102, 105, 107},
                                                 {103, 104, 106}, {104, 103, 106}, {105, 101, 105},
                                                 {106, 101, 104}, {107, 101, 101}};

// WideArc(100, 100, 100, 90, 100, 110, 5, 2), the right half ring.
const std::initializer_list<Run> kRightHalf = {
    {93, 101, 101},  {94, 101, 104},  {95, 101, 105},  {96, 103, 106},  {97, 104, 106},
    {98, 105, 107},  {99, 105, 107},  {100, 105, 107}, {101, 105, 107}, {102, 105, 107},
    {103, 104, 106}, {104, 103, 106}, {105, 101, 105}, {106, 101, 104}, {107, 101, 101}};

PixelSet mirrored(const PixelSet& s, int axis) {
    PixelSet m;
    for (auto [x, y] : s) m.insert({2 * axis - x, y});
    return m;
}

TEST_P(WideArcs, QuarterRing) {
    h->wideArc(100, 100, 110, 100, 100, 110, 5, 3);
    EXPECT_EQ(litPixels(*h), runs(kQuarterRing));
    EXPECT_EQ(positionPixel(*h), Pixel(101, 107)) << "the right end of the last row";
}

TEST_P(WideArcs, TheTableStaysInTheWorkBuffer) {
    h->wideArc(100, 100, 110, 100, 100, 110, 5, 3);
    const auto wb = h->workBuffer();
    ASSERT_TRUE(wb);
    auto bytes = [&](unsigned k) { return std::vector<host::u8>(wb->begin() + 4 * k, wb->begin() + 4 * k + 4); };
    EXPECT_EQ(bytes(100), (std::vector<host::u8>{105, 0, 107, 0})) << "row 100: lo 105, hi 107";
    EXPECT_EQ(bytes(104), (std::vector<host::u8>{103, 0, 106, 0}));
    EXPECT_EQ(bytes(107), (std::vector<host::u8>{101, 0, 101, 0}));
    EXPECT_EQ(bytes(99), (std::vector<host::u8>{0xD1, 0x02, 0xFE, 0xFF})) << "empty: 721, -2";
    EXPECT_EQ(bytes(695), (std::vector<host::u8>{0xD1, 0x02, 0xFE, 0xFF})) << "the last of 696 rows";
    EXPECT_NE(bytes(696), (std::vector<host::u8>{0xD1, 0x02, 0xFE, 0xFF})) << "nothing beyond them";
}

TEST_P(WideArcs, HalfRingsAndAFullRing) {
    h->wideArc(100, 100, 100, 90, 100, 110, 5, 2);
    const PixelSet right = runs(kRightHalf);
    EXPECT_EQ(litPixels(*h), right);
    testing_support::clearScreen(*h);
    h->wideArc(100, 100, 100, 110, 100, 90, 5, 2);
    const PixelSet left = mirrored(right, 100);
    EXPECT_EQ(litPixels(*h), left);
    // Both halves in XOR mode: they never overlap, and the centre's column
    // stays empty, in the ring's top and bottom rows too.
    testing_support::clearScreen(*h);
    h->xorMode();
    h->wideArc(100, 100, 100, 90, 100, 110, 5, 2);
    h->wideArc(100, 100, 100, 110, 100, 90, 5, 2);
    PixelSet ring = right;
    ring.insert(left.begin(), left.end());
    EXPECT_EQ(litPixels(*h), ring);
    for (int y = 90; y <= 110; ++y) EXPECT_FALSE(ring.count({100, y})) << y;
}

TEST_P(WideArcs, WidthTwoIsWidthThreeAndWidthOneIsThin) {
    h->wideArc(100, 100, 110, 100, 100, 110, 5, 2);
    EXPECT_EQ(litPixels(*h), runs(kQuarterRing));
    testing_support::clearScreen(*h);
    h->wideArc(100, 100, 110, 100, 100, 110, 5, 1);
    EXPECT_EQ(litPixels(*h),
              runs({{100, 105, 105}, {101, 105, 105}, {102, 105, 105}, {103, 104, 104}, {104, 103, 103}, {105, 101, 101}}));
}

TEST_P(WideArcs, NothingDrawnAndThePositionKept) {
    struct Case {
        const char* name;
        int cx, cy, x1, y1, x2, y2, radius, width;
    } cases[] = {
        {"points on opposite sides", 100, 100, 110, 95, 90, 95, 5, 3},
        {"radius 0", 100, 100, 110, 100, 100, 110, 0, 3},
        {"negative radius", 100, 100, 110, 100, 100, 110, -5, 3},
        {"outer circle above the window", 100, -8, 110, -8, 100, 0, 5, 3},
        {"every row right of the window", 100, 100, 110, 100, 100, 110, 5, 3},
    };
    h->setWindow(0, 0, 100, 695);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->moveTo(50, 60);
        h->wideArc(i16(c.cx), i16(c.cy), i16(c.x1), i16(c.y1), i16(c.x2), i16(c.y2), i16(c.radius), i16(c.width));
        EXPECT_TRUE(litPixels(*h).empty());
        EXPECT_EQ(positionPixel(*h), Pixel(50, 60));
    }
}

TEST_P(WideArcs, RowsAreCutByTheWindow) {
    h->setWindow(0, 0, 104, 695);
    h->wideArc(100, 100, 110, 100, 100, 110, 5, 3);
    EXPECT_EQ(litPixels(*h), runs({{103, 104, 104}, {104, 103, 104}, {105, 101, 104}, {106, 101, 104}, {107, 101, 101}}));
}

// An arc cut by the screen's left or right edge: each row is recorded
// relative to the centre and cut by Line alone, so the cut arc is the whole
// arc moved sideways, less the columns off the screen. A quarter whose rays
// lie 45 degrees either side of the horizontal keeps about 0.7 of its inner
// radius away from the centre's column, so near the edge little or nothing
// of it is left; a half ring reaches to one column beside the centre.
TEST_P(WideArcs, AnArcCutAtASideEdgeIsTheWholeArcMoved) {
    struct Case {
        const char* name;
        int cx, side;  // side 1 right, -1 left
        bool quarter;  // else a half ring, its rays straight up and down
    } cases[] = {
        {"right quarter, its outer part off", 560, 1, true},
        {"right quarter, only its tips left", 600, 1, true},
        {"right quarter, wholly beyond", 650, 1, true},
        {"left quarter, its outer part off", 160, -1, true},
        {"left quarter, only its tips left", 120, -1, true},
        {"right half ring", 650, 1, false},
        {"right half ring, at the edge", 718, 1, false},
        {"left half ring", 70, -1, false},
    };
    // The first point lower (larger y) chooses the left half of a half ring.
    auto draw = [&](int cx, const Case& c) {
        testing_support::clearScreen(*h);
        const i16 ax = i16(c.quarter ? cx + 30 * c.side : cx);
        const i16 y1 = c.side > 0 ? 318 : 378, y2 = c.side > 0 ? 378 : 318;
        h->wideArc(i16(cx), 348, ax, y1, ax, y2, 150, 31);
        return litPixels(*h);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelSet expected;
        for (auto [x, y] : draw(360, c)) {
            const int moved = x + c.cx - 360;
            if (moved >= 0 && moved <= 719) expected.insert({moved, y});
        }
        EXPECT_EQ(draw(c.cx, c), expected);
    }
}

// A window over the whole 16-bit range: the rows the ring does not reach
// stay empty, though their empty pair is saturated at the limits.
TEST_P(WideArcs, TheWidestWindowDrawsTheRingAlone) {
    h->setWindow(-32768, -32768, 32767, 32767);
    // World (x, y) is device (x + 32768, y + 32768): the quarter ring of
    // QuarterRing at the same device place.
    h->wideArc(-32668, -32668, -32658, -32668, -32668, -32658, 5, 3);
    EXPECT_EQ(litPixels(*h), runs(kQuarterRing));
}

TEST_P(WideArcs, OnlyRowsOfTheTableAtALargerScale) {
    // At scale 2 the window is twice the device's height, but the table
    // holds world rows 0 ... 695 only: the ring's rows below are dropped.
    h->setScale(2);
    h->setWindow(0, 0, 1439, 1391);
    h->wideArc(400, 690, 400, 600, 400, 780, 20, 5);
    const PixelSet lit = litPixels(*h);
    ASSERT_FALSE(lit.empty());
    int lowest = 0, highest = 695;
    for (auto [x, y] : lit) {
        lowest = std::max(lowest, y);
        highest = std::min(highest, y);
    }
    EXPECT_EQ(lowest, 347) << "world row 695";
    EXPECT_EQ(highest, 333) << "world row 666, the top of the outer circle";
}

// The rows the table holds are drawn whole: the arc across world row 695
// at scale 2 is, above it, the same arc drawn higher up (400 world rows, 200
// device rows), and nothing below it though the window and the screen
// reach further.
TEST_P(WideArcs, AtALargerScaleTheTableRowsAreDrawnWhole) {
    h->setScale(2);
    h->setWindow(0, 0, 1439, 1391);
    auto draw = [&](int cy) {
        testing_support::clearScreen(*h);
        h->wideArc(720, i16(cy), 780, i16(cy - 60), 780, i16(cy + 60), 300, 62);
        return litPixels(*h);
    };
    const PixelSet higher = draw(296);
    PixelSet expected;
    int lowest = 0;
    for (auto [x, y] : higher) {
        lowest = std::max(lowest, y + 200);
        if (y + 200 <= 347) expected.insert({x, y + 200});
    }
    ASSERT_GT(lowest, 347) << "the arc reaches below the table's rows";
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(draw(696), expected) << "device row 347 is world rows 694 and 695";
}

TEST_P(WideArcs, WithoutAWorkBufferNothingIsDrawn) {
    h->freeTables();
    h->moveTo(7, 8);
    h->wideArc(100, 100, 110, 100, 100, 110, 5, 3);
    EXPECT_TRUE(litPixels(*h).empty()) << "and nothing written at segment 0";
    EXPECT_EQ(positionPixel(*h), Pixel(7, 8));
}

GM_ON_EACH_BACKEND(WideArcs);

}  // namespace
