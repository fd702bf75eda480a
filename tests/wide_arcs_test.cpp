// Wide arcs on the screen: pieces of rings within one half, each row one
// line, the span table left in the WorkBuffer.
#include <algorithm>
#include <vector>

#include "shapes/roots.h"
#include "shapes/wide_arc.h"
#include "tests/support/backends.h"
#include "tests/support/figures.h"
#include "tests/support/screen.h"
#include "tests/support/span_walk.h"
#include "tests/support/trace_text.h"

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

// The table an arc leaves, worked out as its edges are defined: every
// chord point by its division, every circle point by its own root, each
// point widening its row (saturated to 16 bits) where the table holds it.
struct ArcTable {
    int firstRow;
    std::vector<testing_support::SpanRow> rows;
    int touchedFirst = 1 << 30, touchedLast = -1;

    void add(int x, int y) {
        const int k = y - firstRow;
        if (k < 0 || k >= int(rows.size())) return;
        x = std::clamp(x, -32768, 32767);
        rows[k].lo = std::min(rows[k].lo, x);
        rows[k].hi = std::max(rows[k].hi, x);
        touchedFirst = std::min(touchedFirst, k);
        touchedLast = std::max(touchedLast, k);
    }
    void chord(int cx, int cy, gm::ArcPoint a, gm::ArcPoint b) {
        const int dx = b.x - a.x, dy = b.y - a.y;
        const bool steep = std::abs(dx) <= std::abs(dy);
        if (steep ? b.y < a.y : b.x < a.x) std::swap(a, b);
        const int m0 = steep ? a.y : a.x, m1 = steep ? b.y : b.x, n0 = steep ? a.x : a.y;
        const int dn = steep ? b.x - a.x : b.y - a.y, dm = m1 == m0 ? 1 : m1 - m0;
        for (int m = m0; m <= m1; ++m) {
            const int n = n0 + ((m - m0) * dn + dm / 2) / dm;  // truncated toward zero
            if (steep) add(cx + n, cy + m);
            else add(cx + m, cy + n);
        }
    }
    void circle(int cx, int cy, bool left, int y1, int y2, int r) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
            const int x = int(gm::ArcRoot(gm::u32(r) * gm::u32(r) - gm::u32(y * y)));
            add(left ? cx - x : cx + x, cy + y);
        }
    }
};

// Each call: the arc's table in the WorkBuffer as its edges define it, and
// its pixels, port writes and position those of one Line a row over the
// rows its edges reach, each row that reaches into the window: cut by the
// window on each side, moved by an origin either way, at scales 2 and 3,
// with windows reversed, at the 16-bit edges and mapped past them, in both
// write modes on a screen of noise.
TEST_P(WideArcs, EachRowIsOneLine) {
    struct Case {
        const char* name;
        i16 wx1, wy1, wx2, wy2, ox, oy;
        gm::u16 scale;
        i16 cx, cy, x1, y1, x2, y2, radius, width;
    };
    const Case cases[] = {
        {"right quarter", 0, 0, 719, 695, 0, 0, 1, 360, 348, 390, 318, 390, 378, 150, 31},
        {"left half, thin", 0, 0, 719, 695, 0, 0, 1, 300, 300, 300, 400, 300, 200, 80, 1},
        {"flat rays", 0, 0, 719, 695, 0, 0, 1, 360, 348, 500, 340, 500, 360, 40, 200},
        {"cut at the screen's left", 0, 0, 719, 695, 0, 0, 1, 160, 348, 130, 318, 130, 378, 150, 31},
        {"a ray's edge wholly above the table", 0, 0, 719, 695, 0, 0, 1, 360, 50, 390, 20, 390, 80, 150, 31},
        {"cut at the screen's top and bottom", 0, 0, 719, 695, 0, 0, 1, 360, 348, 460, 0, 460, 600, 300, 101},
        {"a window inside the screen", 200, 100, 400, 300, 0, 0, 1, 300, 200, 330, 170, 330, 230, 50, 61},
        {"a window moved right and down", 0, 0, 719, 695, 250, 120, 1, 360, 348, 300, 318, 300, 378, 150, 31},
        {"a window moved right, cutting it", 0, 0, 719, 695, 250, 0, 1, 100, 348, 100, 448, 100, 248, 50, 101},
        {"its lowest rows right of the window", 0, 0, 400, 695, 0, 0, 1, 350, 300, 350, 180, 470, 330, 20, 100},
        {"a window moved left and up", 0, 0, 719, 695, -250, -120, 1, 360, 348, 390, 318, 390, 378, 150, 31},
        {"a window scrolled", 1000, 2000, 1719, 2695, 0, 0, 1, 1360, 2348, 1390, 2318, 1390, 2378, 150, 31},
        {"scale 2", 0, 0, 1439, 1391, 0, 0, 2, 720, 696, 780, 636, 780, 756, 300, 62},
        {"scale 3, cut by the window", 100, 100, 1200, 1000, 10, 0, 3, 600, 500, 500, 400, 500, 600, 200, 90},
        {"reversed across", 400, 0, 300, 695, 0, 0, 1, 250, 348, 250, 248, 250, 448, 40, 200},
        {"the widest window", -32768, -32768, 32767, 32767, 0, 0, 1, -32400, -32400, -32300, -32500, -32300,
         -32300, 100, 21},
        {"past 16 bits once moved", -32768, 0, 32767, 695, 200, 0, 1, 32500, 348, 32600, 318, 32600, 378, 150, 31},
        {"beyond the 16-bit columns", -32768, 0, 32767, 695, 300, 0, 1, 32700, 348, 32750, 300, 32750, 400, 40, 101},
    };
    for (const bool xorMode : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (xorMode ? ", XOR" : ", OR"));
            auto prepare = [&] {
                auto h = fresh();
                h->openDisplay(4);
                h->setScale(c.scale);
                h->setWindow(c.wx1, c.wy1, c.wx2, c.wy2);
                h->setOrigin(c.ox, c.oy);
                testing_support::noiseScreen(*h, 7);
                if (xorMode) h->xorMode();
                h->moveTo(c.cx, c.cy);
                testing_support::traceFromNow(h->pc().trace());
                return h;
            };
            auto arc = prepare();
            arc->wideArc(c.cx, c.cy, c.x1, c.y1, c.x2, c.y2, c.radius, c.width);

            gm::Driver d;
            d.st.winXMin = c.wx1, d.st.winYMin = c.wy1, d.st.winXMax = c.wx2, d.st.winYMax = c.wy2;
            d.st.orgX = c.ox, d.st.orgY = c.oy;
            const int rows = std::clamp(int(gm::lastSpanRow(d)) - c.wy1 + 1, 0, 4096);
            ArcTable table{c.wy1, std::vector<testing_support::SpanRow>(
                                      rows, {std::clamp(c.wx2 + 2, -32768, 32767), std::clamp(c.wx1 - 2, -32768, 32767)})};
            gm::Arc a;
            ASSERT_TRUE(gm::ArcCorners(d, c.cx, c.cy, c.x1, c.y1, c.x2, c.y2, c.radius, c.width, a));
            table.chord(c.cx, c.cy, a.i1, a.o1);
            table.chord(c.cx, c.cy, a.i2, a.o2);
            table.circle(c.cx, c.cy, a.left, a.i1.y, a.i2.y, a.inner);
            table.circle(c.cx, c.cy, a.left, a.o1.y, a.o2.y, a.outer);
            const auto wb = arc->workBuffer();
            ASSERT_TRUE(wb);
            for (int k = 0; k < rows; ++k) {
                const auto word = [&](int at) { return i16((*wb)[at] | (*wb)[at + 1] << 8); };
                ASSERT_EQ(word(4 * k), table.rows[k].lo) << "row " << k;
                ASSERT_EQ(word(4 * k + 2), table.rows[k].hi) << "row " << k;
            }

            auto lines = prepare();
            int drawn = 0;
            for (int k = table.touchedFirst; k <= table.touchedLast; ++k) {
                const auto [lo, hi] = table.rows[k];
                if (lo > c.wx2 || hi < c.wx1) continue;
                lines->line(i16(lo), i16(c.wy1 + k), i16(hi), i16(c.wy1 + k));
                ++drawn;
            }
            EXPECT_GT(drawn, 0) << "a case that draws";
            EXPECT_EQ(testing_support::traceLines(arc->pc().trace()), testing_support::traceLines(lines->pc().trace()))
                << "the port writes";
            EXPECT_EQ(testing_support::displayMismatch(*arc, testing_support::displayMemory(*lines)), "");
            // The position: slanted lines from it across the window.
            for (auto* h : {arc.get(), lines.get()}) {
                h->lineRel(-700, 300);
                h->lineRel(900, 200);
            }
            EXPECT_EQ(testing_support::displayMismatch(*arc, testing_support::displayMemory(*lines)), "")
                << "lines from the position the rows left";
        }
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
