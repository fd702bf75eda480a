// Wide lines on the screen: outlines, axis-parallel and 45-degree fills,
// the span fill through the table in the WorkBuffer, round ends.
#include <algorithm>
#include <array>
#include <functional>

#include "shapes/oval.h"
#include "shapes/wide_line.h"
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
using testing_support::runs;

class WideLines : public testing_support::OnEachBackend {
protected:
    // The window starts at (-20, -20), so world (x, y) is device (x + 20, y + 20).
    std::unique_ptr<host::Host> open() {
        auto h = fresh();
        h->openDisplay(4);
        h->setWindow(-20, -20, 699, 675);
        return h;
    }
    struct Seg {
        int x1, y1, x2, y2;
    };
    PixelSet lines(std::initializer_list<Seg> segs) {
        auto r = open();
        for (const Seg& s : segs) r->line(i16(s.x1), i16(s.y1), i16(s.x2), i16(s.y2));
        return litPixels(*r);
    }
};

// The filled band WideLine(0, 0, 10, 3, 5, 1): its edges walked row by row.
// World rows -2 ... 5, x from lo to hi.
constexpr int kBandRows[][3] = {{-2, 1, 2}, {-1, 1, 6}, {0, 0, 9}, {1, 0, 11}, {2, -1, 11}, {3, 1, 10},
                                {4, 5, 10}, {5, 8, 9}};

PixelSet bandPixels(int dx, int dy) {
    PixelSet s;
    for (auto [y, lo, hi] : kBandRows) testing_support::addRuns(s, {{y, lo, hi}}, dx, dy);
    return s;
}

// The disc of radius 4 around (x, y), as device pixels.
PixelSet disc4(int x, int y) {
    return runs({{0, -4, 4}, {1, -4, 4}, {-1, -4, 4}, {2, -3, 3}, {-2, -3, 3}, {3, -3, 3}, {-3, -3, 3}, {4, -1, 1},
                 {-4, -1, 1}},
                x, y);
}

TEST_P(WideLines, OutlineIsItsFourEdges) {
    auto h = open();
    h->wideLine(0, 0, 10, 3, 5, 0);
    EXPECT_EQ(litPixels(*h), lines({{1, -2, -1, 2}, {1, -2, 11, 1}, {9, 5, -1, 2}, {9, 5, 11, 1}}));
    EXPECT_EQ(positionPixel(*h), Pixel(30, 23));
}

TEST_P(WideLines, SpanFillRowsAndTheirTable) {
    auto h = open();
    h->wideLine(0, 0, 10, 3, 5, 1);
    EXPECT_EQ(litPixels(*h), bandPixels(20, 20));
    // Entry k of the table, world row k - 20, at byte 4 k: lo, hi, low bytes first.
    const auto wb = h->workBuffer();
    ASSERT_TRUE(wb);
    auto word = [&](unsigned at) { return i16((*wb)[at] | (*wb)[at + 1] << 8); };
    for (auto [y, lo, hi] : kBandRows) {
        EXPECT_EQ(word(4 * (y + 20)), lo) << "row " << y;
        EXPECT_EQ(word(4 * (y + 20) + 2), hi) << "row " << y;
    }
    EXPECT_EQ(std::vector<host::u8>(wb->begin(), wb->begin() + 4), (std::vector<host::u8>{0xBD, 0x02, 0xEA, 0xFF}))
        << "an empty row: winXMax + 2 = 701, winXMin - 2 = -22";
    EXPECT_EQ(word(4 * 695), 701) << "the last of the 696 rows";
    EXPECT_EQ(positionPixel(*h), Pixel(30, 23));
}

// The span fill against its edges walked point by point: the table's bytes,
// the pixels of its rows moved by the origin alone and cut to the device,
// and one bank register write a row drawn, top down. Through windows that
// cut the band, origins that move it partly off the device, windows at the
// edges of the 16-bit range and a table of 4096 rows; in both write modes.
TEST_P(WideLines, SpanFillIsItsEdgesWalkedPointByPoint) {
    struct Case {
        const char* name;
        i16 wx1, wy1, wx2, wy2, ox, oy;
        i16 x1, y1, x2, y2, width;
    };
    const Case cases[] = {
        {"shallow", 0, 0, 719, 695, 0, 0, 100, 150, 620, 450, 31},
        {"steep, right to left", 0, 0, 719, 695, 0, 0, 600, 20, 420, 680, 25},
        {"shallow, upwards", 0, 0, 719, 695, 0, 0, 10, 600, 700, 300, 9},
        {"steep, upwards", 0, 0, 719, 695, 0, 0, 300, 690, 340, 5, 40},
        {"thin and nearly level", 0, 0, 719, 695, 0, 0, 0, 300, 719, 303, 3},
        {"a window that cuts it", 200, 100, 400, 300, 0, 0, 100, 50, 500, 400, 51},
        {"runs all of one length, its top above the window", 0, 120, 719, 695, 0, 0, 100, 100, 500, 200, 21},
        {"steep, its top above the window, passed over to a tie", 0, 127, 719, 695, 0, 0, 300, 100, 400, 500, 25},
        {"steep, its top far above the window", 0, 150, 719, 695, 0, 0, 300, -3000, 400, 500, 7},
        {"moved off the left and the top", 0, 0, 719, 695, -300, -200, 100, 100, 700, 500, 41},
        {"moved off the right and the bottom", 0, 0, 719, 695, 500, 400, 0, 0, 500, 400, 41},
        {"far along the 16-bit columns", -30100, 0, -29381, 695, 0, 0, -30000, 0, -29000, 600, 41},
        {"moved by more than 16 bits", -32768, 0, 32767, 695, 232, 0, -32700, 0, -32000, 600, 41},
        {"rows that end past 16 bits once moved", -32768, 0, 32767, 695, 232, 0, -32700, 100, 32600, 140, 41},
        {"at the top of the 16-bit range", 32000, 32000, 32767, 32767, 0, 0, 32100, 32050, 32767, 32700, 61},
        {"at the bottom of the 16-bit range", -32768, -32768, -32049, -32073, 0, 0, -32768, -32768, -32100, -32300,
         33},
        {"4096 rows above the device's last", 0, 0, 719, 4695, 0, -4000, 100, 3990, 200, 4200, 21},
    };
    for (const bool xorMode : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (xorMode ? ", XOR" : ", OR"));
            auto h = fresh();
            h->openDisplay(4);
            h->setWindow(c.wx1, c.wy1, c.wx2, c.wy2);
            h->setOrigin(c.ox, c.oy);
            PixelSet expected;
            if (xorMode) {
                h->setWindow(0, 0, 719, 695);
                h->setOrigin(0, 0);
                h->fillRect(0, 200, 719, 260);
                expected = litPixels(*h);
                h->setWindow(c.wx1, c.wy1, c.wx2, c.wy2);
                h->setOrigin(c.ox, c.oy);
                h->xorMode();
            }
            testing_support::traceFromNow(h->pc().trace());
            h->wideLine(c.x1, c.y1, c.x2, c.y2, c.width, 1);

            const gm::Band b = gm::WideLineCorners(c.x1, c.y1, c.x2, c.y2, c.width);
            ASSERT_EQ(b.kind, gm::BandKind::General);
            gm::Driver d;
            d.st.winXMin = c.wx1, d.st.winYMin = c.wy1, d.st.winXMax = c.wx2, d.st.winYMax = c.wy2;
            d.st.orgX = c.ox, d.st.orgY = c.oy;
            const int rows = std::min(4096, int(gm::lastSpanRow(d)) - c.wy1 + 1);
            ASSERT_GT(rows, 0);
            auto sat = [](int v) { return std::clamp(v, -32768, 32767); };
            testing_support::PointWalkTable table(c.wy1, rows, {sat(c.wx2 + 2), sat(c.wx1 - 2)});
            table.edge(b.p1.x, b.p1.y, b.p3.x, b.p3.y);
            table.edge(b.p1.x, b.p1.y, b.p2.x, b.p2.y);
            table.edge(b.p2.x, b.p2.y, b.p4.x, b.p4.y);
            table.edge(b.p3.x, b.p3.y, b.p4.x, b.p4.y);
            const auto wb = h->workBuffer();
            ASSERT_TRUE(wb);
            const std::vector<host::u8> bytes = table.bytes();
            ASSERT_LE(bytes.size(), wb->size());
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), wb->begin())) << "the table's bytes";

            std::vector<std::string> writes;
            for (int k = 0; k < rows; ++k) {
                const int y = c.oy + k;
                const int lo = std::max(0, table.rows[k].lo + c.ox - c.wx1);
                const int hi = std::min(719, table.rows[k].hi + c.ox - c.wx1);
                if (y < 0 || y > 695 || lo > hi) continue;
                writes.push_back(y & 2 ? "out 39a 7f" : "out 39a 3f");
                for (int x = lo; x <= hi; ++x)
                    if (!expected.erase({x, y})) expected.insert({x, y});
            }
            ASSERT_FALSE(writes.empty());
            EXPECT_EQ(litPixels(*h), expected);
            EXPECT_EQ(testing_support::traceLines(h->pc().trace()), writes);
        }
}

TEST_P(WideLines, SpanFillFollowsTheWriteModeOncePerRow) {
    auto h = open();
    h->fillRect(0, 0, 5, 5);
    h->xorMode();
    h->wideLine(0, 0, 10, 3, 5, 1);
    PixelSet expected = bandPixels(20, 20);
    for (int y = 20; y <= 25; ++y)
        for (int x = 20; x <= 25; ++x)
            if (!expected.erase({x, y})) expected.insert({x, y});
    EXPECT_EQ(litPixels(*h), expected);
}

TEST_P(WideLines, SpanFillIgnoresTheScale) {
    auto h = open();
    h->setScale(2);
    h->setWindow(-20, -20, 1419, 1371);
    h->wideLine(0, 0, 10, 3, 5, 1);
    EXPECT_EQ(litPixels(*h), bandPixels(20, 20)) << "placed by offset alone";
    testing_support::clearScreen(*h);
    h->wideLine(0, 0, 40, 0, 5, 1);  // horizontal: FillRect, scaled
    EXPECT_EQ(litPixels(*h), runs({{9, 10, 30}, {10, 10, 30}, {11, 10, 30}}));
}

TEST_P(WideLines, DiagonalFill) {
    auto h = open();
    h->wideLine(0, 0, 10, 10, 5, 1);
    EXPECT_EQ(litPixels(*h), lines({{-2, 1, 9, 12}, {-2, 2, 8, 12}, {1, -2, 12, 9}, {2, -2, 12, 8}, {-1, 0, 10, 11},
                                    {-1, 1, 9, 11}, {0, -1, 11, 10}, {1, -1, 11, 9}, {0, 0, 10, 10}}));
    // Width 1: the centre line five times, so XOR shows it once.
    testing_support::clearScreen(*h);
    h->xorMode();
    h->wideLine(0, 0, 10, -10, 1, 1);
    EXPECT_EQ(litPixels(*h), lines({{0, 0, 10, -10}}));
}

TEST_P(WideLines, AxisParallelBands) {
    auto h = open();
    h->wideLine(0, 0, 100, 0, 6, 1);
    const PixelSet band = runs({{17, 20, 120}, {18, 20, 120}, {19, 20, 120}, {20, 20, 120}, {21, 20, 120},
                                {22, 20, 120}, {23, 20, 120}});
    EXPECT_EQ(litPixels(*h), band);
    for (host::u16 style : {1, 3, 0x0201}) {
        SCOPED_TRACE(style);
        testing_support::clearScreen(*h);
        h->wideLine(100, 0, 0, 0, 6, style);
        EXPECT_EQ(litPixels(*h), band) << "either direction, any fill style";
        EXPECT_EQ(positionPixel(*h), Pixel(20, 20));
    }
    testing_support::clearScreen(*h);
    h->wideLine(30, 50, 30, 10, 4, 1);
    EXPECT_EQ(litPixels(*h), lines({{28, 10, 28, 50}, {29, 10, 29, 50}, {30, 10, 30, 50}, {31, 10, 31, 50},
                                    {32, 10, 32, 50}}));
}

TEST_P(WideLines, RoundEnds) {
    auto h = open();
    h->wideLine(50, 50, 150, 50, 9, 2);
    PixelSet expected = runs({{66, 70, 170}, {67, 70, 170}, {68, 70, 170}, {69, 70, 170}, {70, 70, 170},
                              {71, 70, 170}, {72, 70, 170}, {73, 70, 170}, {74, 70, 170}});
    for (const Pixel& p : disc4(170, 70)) expected.insert(p);
    for (const Pixel& p : disc4(70, 70)) expected.insert(p);
    EXPECT_EQ(litPixels(*h), expected);
    EXPECT_EQ(positionPixel(*h), Pixel(170, 70)) << "the end point, after both round ends";
    // A point with round ends: a column and the disc twice.
    h->wideLine(5, 5, 5, 5, 9, 2);
    PixelSet point = disc4(25, 25);
    EXPECT_EQ(litPixels(*h), point);
    // A general band with round ends covers both discs.
    testing_support::clearScreen(*h);
    h->wideLine(200, 100, 300, 160, 9, 2);
    const PixelSet lit = litPixels(*h);
    for (const Pixel& p : disc4(220, 120)) EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
    for (const Pixel& p : disc4(320, 180)) EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
}

TEST_P(WideLines, RelativeForm) {
    auto h = open();
    h->moveTo(10, 10);
    h->wideLineRel(30, 10, 9, 1);
    auto r = open();
    r->wideLine(10, 10, 40, 20, 9, 1);
    EXPECT_EQ(litPixels(*h), litPixels(*r));
    EXPECT_FALSE(litPixels(*h).empty());
    EXPECT_EQ(positionPixel(*h), Pixel(60, 40));
}

TEST_P(WideLines, RejectedBandsMoveThePositionOnly) {
    auto h = open();
    h->setWindow(0, 0, 100, 100);
    h->moveTo(3, 3);
    h->wideLine(110, 0, 200, 50, 9, 2);
    h->wideLine(150, 10, 160, 20, 31, 2);
    EXPECT_TRUE(litPixels(*h).empty());
    h->setWindow(0, 0, 719, 695);
    EXPECT_EQ(positionPixel(*h), Pixel(160, 20));
}

TEST_P(WideLines, RowsOffTheDeviceAreSkipped) {
    // The window's first 50 rows lie above the device; the band covers them.
    auto h = open();
    h->setWindow(0, 0, 719, 745);
    h->setOrigin(0, -50);
    h->wideLine(100, 40, 300, 100, 21, 1);
    auto r = open();
    r->setWindow(0, 0, 719, 695);
    r->wideLine(100, -10, 300, 50, 21, 1);
    EXPECT_EQ(litPixels(*h), litPixels(*r));
    EXPECT_FALSE(litPixels(*h).empty());
    for (auto [x, y] : litPixels(*h)) ASSERT_GE(y, 0);
}

TEST_P(WideLines, AtMost4096TableRows) {
    // 4696 rows of world lie between the window's top and the device's last
    // row; the table keeps the first 4096 (world 0 ... 4095, device -4000 ... 95).
    auto draw = [&](i16 yMax) {
        auto h = open();
        h->setWindow(0, 0, 719, yMax);
        h->setOrigin(0, -4000);
        h->wideLine(100, 3990, 200, 4200, 21, 1);
        return h;
    };
    auto tall = draw(4695), limited = draw(4095);
    const PixelSet lit = litPixels(*tall);
    EXPECT_EQ(lit, litPixels(*limited));
    ASSERT_FALSE(lit.empty());
    int lowest = 0;
    for (auto [x, y] : lit) lowest = std::max(lowest, y);
    EXPECT_EQ(lowest, 95);
}

TEST_P(WideLines, WithoutAWorkBufferOnlyTheSpanFillIsMissing) {
    auto h = open();
    h->freeTables();
    h->wideLine(0, 0, 100, 30, 9, 2);
    EXPECT_TRUE(litPixels(*h).empty()) << "no band, no round ends, nothing written at segment 0";
    EXPECT_EQ(positionPixel(*h), Pixel(120, 50));
    h->wideLine(0, 0, 10, 3, 5, 0);
    h->wideLine(0, 100, 100, 100, 5, 1);
    EXPECT_EQ(litPixels(*h), lines({{1, -2, -1, 2}, {1, -2, 11, 1}, {9, 5, -1, 2}, {9, 5, 11, 1}, {0, 98, 100, 98},
                                    {0, 99, 100, 99}, {0, 100, 100, 100}, {0, 101, 100, 101}, {0, 102, 100, 102}}));
}

GM_ON_EACH_BACKEND(WideLines);

}  // namespace

namespace {

// Records the lines a wide line draws, in order, as the generic steps give
// them; the other figures are not used by a 45-degree band without ends.
struct LinePen {
    std::vector<std::array<i16, 4>> lines;
    void line(i16 x1, i16 y1, i16 x2, i16 y2) { lines.push_back({x1, y1, x2, y2}); }
    void row(i16 x1, i16 x2, i16 y) { line(x1, y, x2, y); }
    void plotRel(i16, i16) {}
    void fillRect(i16, i16, i16, i16) {}
    void deviceRows(const gm::SpanTable&, const gm::DeviceRows&) {}
    void wideLine(i16, i16, i16, i16, i16, gm::u8) {}
    void filledCircle(i16, i16, i16) {}
    gm::DirectOval directOval(i16, i16, i16, i16) { return {}; }
    struct Lanes {
        LinePen& pen;
        void line(gm::u8, i16 x1, i16 y1, i16 x2, i16 y2) { pen.line(x1, y1, x2, y2); }
        void finish() {}
        gm::u16 next(const gm::DiagonalBand&, gm::u16 n) { return n; }
    };
    Lanes diagonalLanes() { return Lanes{*this}; }
    bool windowHoldsPoints() const { return true; }
};

// The lines of the band over the window (xMin, yMin)-(xMax, yMax), with the
// origin's row orgY (which tells how far the span table would reach).
std::vector<std::array<i16, 4>> everyLine(i16 xMax, i16 yMax, i16 x1, i16 y1, i16 x2, i16 y2, i16 width,
                                          i16 xMin = 0, i16 yMin = 0, i16 orgY = 0) {
    sim::Machine pc;
    gm::Driver d;
    d.io.pc = &pc;
    d.st.winXMin = xMin;
    d.st.winYMin = yMin;
    d.st.winXMax = xMax;
    d.st.winYMax = yMax;
    d.st.orgY = orgY;
    LinePen pen;
    gm::DrawWideLine(d, pen, x1, y1, x2, y2, width, 1);
    return pen.lines;
}

}  // namespace

// At coarse scales many lines of a 45-degree fill land on the same device
// pixels, and in a band wider than the window most lines miss it; the band
// is still exactly what drawing each of its lines gives, in either mode.
TEST_P(WideLines, DiagonalFillAtCoarseScalesIsEveryLineDrawn) {
    struct Case {
        host::u16 scale;
        bool xorMode;
        i16 x1, y1, x2, y2, width;
    };
    const Case cases[] = {
        {3, false, 30, 40, 630, 640, 301}, {3, true, 30, 40, 630, 640, 301},
        {5, true, 100, 1500, 1300, 300, 401}, {2, true, 50, 50, 450, 450, 129},
        {7, false, 4000, 100, 100, 4000, 999},
        // Bands far wider than the window: most of their lines miss it.
        {1, true, 300, 200, 340, 240, 4001}, {2, true, 900, 100, 700, 300, 6001},
        {1, true, 0, 660, 30, 690, 101},  // lines through the window's lower left corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.xorMode ? ", XOR" : ", OR") + ", width " +
                     std::to_string(c.width));
        auto band = fresh(), reference = fresh();
        for (auto* h : {band.get(), reference.get()}) {
            h->openDisplay(8);
            h->setScale(c.scale);
            h->setWindow(0, 0, i16(719 * c.scale), i16(695 * c.scale));
            testing_support::noiseScreen(*h, 7);
            if (c.xorMode) h->xorMode();
        }
        band->wideLine(c.x1, c.y1, c.x2, c.y2, c.width, 1);
        const auto lines = everyLine(i16(719 * c.scale), i16(695 * c.scale), c.x1, c.y1, c.x2, c.y2, c.width);
        ASSERT_GT(lines.size(), 100u);
        for (const auto& l : lines) reference->line(l[0], l[1], l[2], l[3]);
        EXPECT_EQ(testing_support::displayMismatch(*band, testing_support::displayMemory(*reference)), "");
    }
}

namespace {

// A line with both ends beyond the same edge of the window, which any clip
// rejects at once: it draws nothing.
bool beyondOneEdge(const std::array<i16, 4>& l, i16 xMin, i16 yMin, i16 xMax, i16 yMax) {
    return (l[0] < xMin && l[2] < xMin) || (l[0] > xMax && l[2] > xMax) || (l[1] < yMin && l[3] < yMin) ||
           (l[1] > yMax && l[3] > yMax);
}

}  // namespace

// A 45-degree band walks only the steps whose lines can reach the window
// and the screen, so a band far wider than them (a negative width is one
// 65535 wide) costs what the screen shows of it. The screen and the
// bank-register writes in their order are still those of drawing every
// line of the band, for bands beside the window, across it, through its
// corners, with coordinates that wrap past the 16-bit range, a window away
// from the device's corner, reversed windows, windows mapped off the
// screen and windows far larger than it, at scale 1 and coarser.
TEST_P(WideLines, DiagonalFillIsEveryLineOfTheBand) {
    struct Case {
        const char* what;
        bool xorMode;
        i16 winX1, winY1, winX2, winY2, orgX, orgY;
        i16 x1, y1, x2, y2, width;
        host::u16 scale = 1;
    };
    const Case cases[] = {
        {"width 32767 across the window", false, 0, 0, 719, 695, 0, 0, 0, 0, 695, 695, 32767},
        {"width -1", true, 0, 0, 719, 695, 0, 0, 200, 200, 300, 300, -1},
        {"width -1, rising, XOR", true, 0, 0, 719, 695, 0, 0, 600, 100, 400, 300, -1},
        {"a sliver: the band's edge only", true, 0, 0, 719, 695, 0, 0, 3000, -2000, 3500, -1500, 9001},
        {"past the window's corner, reaching it nowhere", false, 0, 0, 719, 695, 0, 0, 600, -400, 1000, 0, 301},
        {"a window moved, with an origin", true, -500, 300, -101, 599, 100, 200, -900, 0, -300, 600, 2501},
        {"coordinates that wrap", true, 0, 0, 719, 695, 0, 0, -100, 248, 32400, 32748, 2001},
        {"coordinates that wrap, falling", false, 0, 0, 719, 695, 0, 0, -30000, 100, -29000, 1100, 30001},
        {"differences that wrap", true, 0, 0, 719, 695, 0, 0, -30000, -30000, 30000, 30000, 701},
        {"through the lower left corner", true, 0, 0, 719, 695, 0, 0, 0, 660, 30, 690, 101},
        {"width 1", true, 0, 0, 719, 695, 0, 0, 10, 10, 100, 100, 1},
        {"a reversed window", false, 27, 127, 1, 0, 0, 0, 0, 0, -14, -14, -14},
        {"a window reversed in x", true, 400, 0, 399, 695, 0, 0, 300, 300, 500, 100, -1},
        {"a window reversed in y, a band one unit long", true, 0, 301, 719, 300, 0, 0, 100, 300, 101, 299, -1},
        {"a window mapped right of the screen", false, 0, 0, 719, 695, 2000, 0, 0, 0, 695, 695, -1},
        {"a window mapped above the screen", true, 0, 0, 719, 695, 0, -700, 0, 0, 695, 695, 32767},
        {"a window far larger than the screen", true, 0, 0, 32767, 32767, 0, 0, 0, 0, 695, 695, -1},
        {"a larger window shifted left and up", false, 0, 0, 20000, 20000, -1000, -300, 1000, 300, 1695, 995, -1},
        {"a larger window at scale 3, shifted", true, 0, 0, 6000, 6000, -300, -100, 900, 300, 3000, 2400, 8001, 3},
        {"lines whose ends lie more than 32767 apart, in a larger window", false, -20356, -3889, 164, 624, 0, 0,
         -7578, -9701, -31310, 14031, -32767},
        {"the same lines in the window the screen shows", true, -20356, -3889, -19637, -3194, 0, 0, -7578, -9701,
         -31310, 14031, -32767},
        {"a larger window at scale 2, rising", false, -3000, -3000, 3000, 3000, -500, -200, 3000, -2000, -1000, 2000,
         20001, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto band = fresh(), reference = fresh();
        for (auto* h : {band.get(), reference.get()}) {
            h->openDisplay(8);
            if (c.scale != 1) h->setScale(c.scale);
            h->setWindow(c.winX1, c.winY1, c.winX2, c.winY2);
            h->setOrigin(c.orgX, c.orgY);
            testing_support::noiseScreen(*h, 5);
            if (c.xorMode) h->xorMode();
            testing_support::traceFromNow(h->pc().trace());
        }
        band->wideLine(c.x1, c.y1, c.x2, c.y2, c.width, 1);
        const auto lines = everyLine(c.winX2, c.winY2, c.x1, c.y1, c.x2, c.y2, c.width, c.winX1, c.winY1, c.orgY);
        ASSERT_FALSE(lines.empty());
        for (const auto& l : lines)
            if (!beyondOneEdge(l, c.winX1, c.winY1, c.winX2, c.winY2)) reference->line(l[0], l[1], l[2], l[3]);
        // At a coarser scale lines that land on the same pixels are drawn
        // once, or by their parity: the same screen, fewer bank writes.
        if (c.scale == 1) {
            EXPECT_EQ(testing_support::traceLines(band->pc().trace()),
                      testing_support::traceLines(reference->pc().trace()));
        }
        EXPECT_EQ(testing_support::displayMismatch(*band, testing_support::displayMemory(*reference)), "");
    }
}

// A band's work follows what the screen shows of it, not its width: under a
// reversed window, a window mapped off the screen or one far larger than
// the screen, a 45-degree band costs the DOS image (its instructions
// counted) at most twice what it costs under a window that shows the same
// part of it and its screen and bank writes are that window's; a band that
// shows nothing costs a few planning steps and leaves the screen and the
// trace as they were.
TEST_P(WideLines, BandsCostWhatTheScreenShowsOfThem) {
    struct Window {
        i16 x1, y1, x2, y2, orgX, orgY;
    };
    struct Case {
        const char* what;
        Window window;
        i16 x1, y1, x2, y2, width;
        bool shows;   // some of the band lands on the screen
        Window same;  // then: a window that shows the same part of it
    };
    const Case cases[] = {
        {"reversed", {27, 127, 1, 0, 0, 0}, 0, 0, -14, -14, -14, false, {}},
        {"reversed in x", {400, 0, 399, 695, 0, 0}, 0, 0, 695, 695, -1, false, {}},
        {"reversed in y", {0, 301, 719, 300, 0, 0}, 695, 0, 0, 695, 32767, false, {}},
        {"empty: mapped right of the screen", {0, 0, 719, 695, 2000, 0}, 0, 0, 695, 695, -1, false, {}},
        {"empty: mapped below the screen", {0, 0, 719, 695, 0, 1000}, 0, 0, 695, 695, -1, false, {}},
        {"empty: a larger window mapped left of the screen", {0, 0, 20000, 20000, -25000, 0}, 0, 0, 695, 695, -1,
         false, {}},
        {"far larger than the screen", {0, 0, 32767, 32767, 0, 0}, 0, 0, 695, 695, -1, true, {0, 0, 719, 695, 0, 0}},
        {"larger, shifted left and up", {0, 0, 20000, 20000, -1000, -300}, 1000, 300, 1695, 995, -1, true,
         {1000, 300, 1719, 995, 0, 0}},
    };
    const bool counts = GetParam() == "dos";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto band = fresh(), same = fresh();
        // The band drawn under w on h: the instructions it took.
        auto draw = [&](host::Host& h, const Window& w) {
            h.openDisplay(1);
            h.setWindow(w.x1, w.y1, w.x2, w.y2);
            h.setOrigin(w.orgX, w.orgY);
            testing_support::noiseScreen(h, 3);
            testing_support::traceFromNow(h.pc().trace());
            h.backend().setCountingInstructions(true);
            const std::uint64_t before = h.backend().instructionsExecuted();
            h.wideLine(c.x1, c.y1, c.x2, c.y2, c.width, 1);
            return h.backend().instructionsExecuted() - before;
        };
        const std::uint64_t cost = draw(*band, c.window);
        if (c.shows) {
            const std::uint64_t shown = draw(*same, c.same);
            if (counts) {
                EXPECT_LE(cost, 2 * shown + 20000) << "the same part shown alone costs " << shown;
            }
            EXPECT_EQ(testing_support::traceLines(band->pc().trace()), testing_support::traceLines(same->pc().trace()));
            EXPECT_EQ(testing_support::displayMismatch(*band, testing_support::displayMemory(*same)), "");
        } else {
            if (counts) {
                EXPECT_LE(cost, 20000u);
            }
            auto untouched = fresh();
            untouched->openDisplay(1);
            testing_support::noiseScreen(*untouched, 3);
            EXPECT_EQ(testing_support::traceLines(band->pc().trace()), std::vector<std::string>{});
            EXPECT_EQ(testing_support::displayMismatch(*band, testing_support::displayMemory(*untouched)), "");
        }
    }
}

// At scales 2 and 3 a window s times the screen's size fills it, and its
// world rows past 695 lie on the screen, while the span table holds world
// rows 0 ... 695 only. A slanted band whose corners all lie below that row
// is rejected before anything is drawn, round ends included, though the
// mapping would put it on the screen; one that reaches above it is drawn
// whole through the scaled mapping, down to the screen's last row: every
// line of its fill, and for round ends the discs a scale-1 window gives
// around the mapped centre. Axis-parallel bands and filled ovals are not
// rejected by the table's rows: each is the world rows of its rectangle
// and its discs.
TEST_P(WideLines, AtCoarseScalesBandsBelowTheTablesLastRow) {
    using Draw = std::function<void(host::Host&)>;
    struct Case {
        const char* what;
        host::u16 scale;
        bool xorMode;
        Draw figure, expected;  // expected empty: nothing is drawn
    };
    // The band's lines through Line, at the scale in force.
    auto bandLines = [](i16 x1, i16 y1, i16 x2, i16 y2, i16 width, host::u16 s) {
        return [=](host::Host& h) {
            for (const auto& l : everyLine(i16(719 * s), i16(695 * s), x1, y1, x2, y2, width))
                h.line(l[0], l[1], l[2], l[3]);
        };
    };
    // The world rows y1 ... y2 from x1 to x2, at the scale in force.
    auto worldRows = [](i16 x1, i16 y1, i16 x2, i16 y2) {
        return [=](host::Host& h) {
            for (int y = y1; y <= y2; ++y) h.line(x1, i16(y), x2, i16(y));
        };
    };
    // The disc of radius r around world (x, y) at scale s: the scale-1 disc
    // around the device position (x / s, y / s), whose rows are s apart.
    auto disc = [](i16 x, i16 y, i16 r, host::u16 s) {
        return [=](host::Host& h) {
            h.setScale(1);
            h.setWindow(0, 0, 719, 695);
            h.oval(i16(x / s), i16(y / s), r, r, 1);
            h.setScale(s);
            h.setWindow(0, 0, i16(719 * s), i16(695 * s));
        };
    };
    auto both = [](Draw a, Draw b, Draw c = {}) {
        return [=](host::Host& h) {
            a(h);
            b(h);
            if (c) c(h);
        };
    };
    const Case cases[] = {
        {"45 degrees, rising from below the table's last row to above it", 2, true,
         [](host::Host& h) { h.wideLine(300, 1300, 1000, 600, 41, 1); }, bandLines(300, 1300, 1000, 600, 41, 2)},
        {"the same with round ends", 2, false, [](host::Host& h) { h.wideLine(300, 1300, 1000, 600, 41, 2); },
         both(bandLines(300, 1300, 1000, 600, 41, 2), disc(1000, 600, 20, 2), disc(300, 1300, 20, 2))},
        {"45 degrees at scale 3, falling, round ends", 3, false,
         [](host::Host& h) { h.wideLine(1400, 600, 200, 1800, 61, 2); },
         both(bandLines(1400, 600, 200, 1800, 61, 3), disc(200, 1800, 30, 3), disc(1400, 600, 30, 3))},
        {"45 degrees at scale 3, down to the screen's last row", 3, true,
         [](host::Host& h) { h.wideLine(300, 600, 2000, 2300, 301, 1); },
         bandLines(300, 600, 2000, 2300, 301, 3)},
        {"45 degrees along the window's left edge, half of it below that row", 2, true,
         [](host::Host& h) { h.wideLine(0, 700, 100, 800, 601, 1); }, bandLines(0, 700, 100, 800, 601, 2)},
        {"45 degrees wholly below the table's last row", 2, false,
         [](host::Host& h) { h.wideLine(300, 1300, 700, 900, 41, 2); }, {}},
        {"45 degrees wholly below it at scale 3", 3, true,
         [](host::Host& h) { h.wideLine(100, 900, 900, 1700, 301, 1); }, {}},
        {"a general direction wholly below it, round ends", 2, false,
         [](host::Host& h) { h.wideLine(100, 900, 700, 1100, 21, 2); }, {}},
        {"horizontal below it, round ends", 2, false, [](host::Host& h) { h.wideLine(100, 1000, 1300, 1000, 41, 2); },
         both(worldRows(100, 980, 1300, 1020), disc(1300, 1000, 20, 2), disc(100, 1000, 20, 2))},
        {"vertical below it at scale 3", 3, true, [](host::Host& h) { h.wideLine(900, 2000, 900, 800, 31, 1); },
         worldRows(885, 800, 915, 2000)},
        {"a filled wide oval below it", 2, false, [](host::Host& h) { h.oval(700, 1200, 200, 40, 1); },
         both(worldRows(540, 1160, 860, 1240), disc(860, 1200, 40, 2), disc(540, 1200, 40, 2))},
        {"a filled tall oval below it at scale 3", 3, false, [](host::Host& h) { h.oval(1000, 1500, 30, 300, 1); },
         both(worldRows(970, 1230, 1030, 1770), disc(1000, 1770, 30, 3), disc(1000, 1230, 30, 3))},
        {"a filled circle below it at scale 3", 3, true, [](host::Host& h) { h.oval(900, 1500, 50, 50, 1); },
         disc(900, 1500, 50, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto figure = fresh(), reference = fresh();
        for (auto* h : {figure.get(), reference.get()}) {
            h->openDisplay(3);
            h->setScale(c.scale);
            h->setWindow(0, 0, i16(719 * c.scale), i16(695 * c.scale));
            if (c.xorMode) h->xorMode();
        }
        c.figure(*figure);
        if (!c.expected) {
            EXPECT_TRUE(litPixels(*figure).empty());
            continue;
        }
        c.expected(*reference);
        const PixelSet want = litPixels(*reference);
        // The figure reaches rows the table does not hold.
        ASSERT_TRUE(std::any_of(want.begin(), want.end(), [&](const Pixel& p) { return p.second > 695 / c.scale; }));
        EXPECT_EQ(litPixels(*figure), want);
    }
}
