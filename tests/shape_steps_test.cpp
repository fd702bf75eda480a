// The wide shapes step by step: the roots, the corners, and the calls each
// shape makes in order, recorded by a pen in place of the drawing families.
// These run the core directly on a simulated PC; the pictures the calls
// make are checked on each back end in the shape tests beside this one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shapes/oval.h"
#include "sim/machine.h"
#include "shapes/roots.h"
#include "shapes/span_table.h"
#include "shapes/wide_arc.h"
#include "shapes/wide_line.h"
#include "tests/support/span_walk.h"

namespace {

using gm::i16;
using gm::u16;
using Calls = std::vector<std::string>;

// Records every drawing call as "Name arg arg ...".
struct RecordingPen {
    Calls calls;
    const gm::Driver* d = nullptr;  // whose window arcRows tests the rows against
    void add(const char* name, std::initializer_list<int> args) {
        std::ostringstream s;
        s << name;
        for (int a : args) s << ' ' << a;
        calls.push_back(s.str());
    }
    void line(i16 x1, i16 y1, i16 x2, i16 y2) { add("Line", {x1, y1, x2, y2}); }
    void row(i16 x1, i16 x2, i16 y) { line(x1, y, x2, y); }
    void plotRel(i16 dx, i16 dy) { add("PlotRel", {dx, dy}); }
    void fillRect(i16 x1, i16 y1, i16 x2, i16 y2) { add("FillRect", {x1, y1, x2, y2}); }
    void deviceRows(const gm::SpanTable& t, const gm::DeviceRows& r) {
        gm::EachDeviceRow(t, r, [&](u16 x1, u16 x2, u16 y) { add("DeviceRow", {x1, x2, y}); });
    }
    void arcRows(const gm::SpanTable& t, const gm::ArcRows& r) {
        gm::EachArcRow(t, d->st, r, [&](i16 lo, i16 y, i16 hi) { line(lo, y, hi, y); });
    }
    void wideLine(i16 x1, i16 y1, i16 x2, i16 y2, i16 width, gm::u8 style) {
        add("WideLine", {x1, y1, x2, y2, width, style});
    }
    void filledCircle(i16 x, i16 y, i16 r) { add("Oval", {x, y, r, r, 1}); }
    // Every row through line, as the generic steps give it.
    gm::DirectOval directOval(i16, i16, i16, i16) { return {}; }
    // The diagonal fill's lanes: every line recorded as a Line, in order.
    struct Lanes {
        RecordingPen& pen;
        void line(gm::u8, i16 x1, i16 y1, i16 x2, i16 y2) { pen.line(x1, y1, x2, y2); }
        void finish() {}
        gm::u16 next(const gm::DiagonalBand&, gm::u16 n) { return n; }
    };
    Lanes diagonalLanes() { return Lanes{*this}; }
    bool windowHoldsPoints() const { return true; }
};

constexpr u16 kWorkSeg = 0x5000;

// A driver on a simulated PC, window = the device, a WorkBuffer at kWorkSeg.
struct Rig {
    sim::Machine pc;
    gm::Driver d;
    RecordingPen pen;
    Rig() {
        d.io.pc = &pc;
        d.st.workBuf = {0, kWorkSeg};
        pen.d = &d;
        window(0, 0, 719, 695);
    }
    void window(i16 x1, i16 y1, i16 x2, i16 y2) {
        d.st.winXMin = x1, d.st.winYMin = y1, d.st.winXMax = x2, d.st.winYMax = y2;
    }
    Calls oval(i16 x, i16 y, i16 rx, i16 ry, gm::u8 filled) {
        pen.calls.clear();
        gm::DrawOval(d, pen, x, y, rx, ry, filled);
        return pen.calls;
    }
    Calls wideLine(i16 x1, i16 y1, i16 x2, i16 y2, i16 width, gm::u8 style) {
        pen.calls.clear();
        gm::DrawWideLine(d, pen, x1, y1, x2, y2, width, style);
        return pen.calls;
    }
    Calls wideArc(i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width) {
        pen.calls.clear();
        gm::DrawWideArc(d, pen, cx, cy, x1, y1, x2, y2, radius, width);
        return pen.calls;
    }
    // Word k of the WorkBuffer, as a host reads it: little-endian bytes.
    int word(unsigned k) const {
        const gm::u32 at = sim::linear(kWorkSeg, u16(2 * k));
        return i16(pc.read8(at) | pc.read8(at + 1) << 8);
    }
};

// The PlotRel calls of the eight mirrored points, as the points table lists them.
Calls plots(std::initializer_list<std::pair<int, int>> points) {
    Calls c;
    for (auto [x, y] : points) c.push_back("PlotRel " + std::to_string(x) + " " + std::to_string(y));
    return c;
}

Calls concat(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Line calls for rows y: x from lo to hi.
Calls rows(std::initializer_list<std::array<int, 3>> r) {
    Calls c;
    for (auto [y, lo, hi] : r)
        c.push_back("Line " + std::to_string(lo) + " " + std::to_string(y) + " " + std::to_string(hi) + " " +
                    std::to_string(y));
    return c;
}

TEST(ShapeRoots, LineLengthFollowsItsEightSteps) {
    struct Case {
        unsigned a, b, length;
    } cases[] = {
        {3, 4, 5}, {1, 2, 2}, {2, 3, 3}, {3, 5, 6}, {10, 30, 31}, {100, 200, 223}, {3, 10, 10}, {0, 1, 1},
        {0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(gm::LineLength(c.a, c.b), c.length) << c.a << ", " << c.b;
}

// The floor of the root or one above, up to the largest differences the host
// may send (the sum of squares filling 31 bits).
TEST(ShapeRoots, RootsStayWithinOneOfTheFloor) {
    auto floorRoot = [](double s) { return gm::u32(std::floor(std::sqrt(s))); };
    for (gm::u32 b : {2u, 3u, 17u, 255u, 256u, 1000u, 4095u, 20000u, 32767u, 32768u})
        for (gm::u32 a : {0u, 1u, b / 3, b / 2, b - 1}) {
            const gm::u32 l = gm::LineLength(a, b), f = floorRoot(double(a) * a + double(b) * b);
            EXPECT_TRUE(l == f || l == f + 1) << a << ", " << b << ": " << l;
        }
    for (gm::u32 s : {63u, 64u, 1023u, 1024u, 16383u, 16384u, 65536u, 1000000u, 1073676289u, 2147418113u, 2147483648u}) {
        const gm::u32 r = gm::ArcRoot(s), f = floorRoot(s);
        EXPECT_TRUE(r == f || r == f + 1) << s << ": " << r;
    }
}

TEST(ShapeRoots, ArcRootFollowsItsFourteenSteps) {
    struct Case {
        gm::u32 s, root;
    } cases[] = {
        {0, 1}, {1, 1}, {2, 2}, {3, 2}, {5, 2}, {8, 3}, {10, 3}, {15, 4}, {24, 5}, {99, 10}, {400, 20},
        {65535, 256}, {25, 5}, {49, 7}, {48, 7}, {40, 6}, {13, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(gm::ArcRoot(c.s), c.root) << c.s;
}

TEST(ShapeRoots, ScaleToRadiusRoundsHalfUpInSize) {
    struct Case {
        int a;
        unsigned b, c;
        int scaled;
    } cases[] = {
        {10, 5, 10, 5}, {0, 5, 1, 0}, {7, 5, 10, 4}, {-7, 5, 10, -4}, {-3, 5, 10, -2}, {3, 5, 10, 2},
        {-10, 7, 10, -7}, {1, 32767, 1, 32767}, {-32768, 32767, 32768, -32767},
    };
    for (const Case& c : cases) EXPECT_EQ(gm::ScaleToRadius(c.a, c.b, c.c), c.scaled) << c.a << " " << c.b << " " << c.c;
}

TEST(WideLineCorners, ByDirection) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2, width;
        gm::BandKind kind;
        int ox, oy;
        std::array<int, 8> corners;  // P1, P2, P3, P4
    } cases[] = {
        {"general, width 5", 0, 0, 10, 3, 5, gm::BandKind::General, 1, -2, {1, -2, -1, 2, 11, 1, 9, 5}},
        {"general, width 9", 10, 10, 40, 20, 9, gm::BandKind::General, 1, -4, {11, 6, 9, 14, 41, 16, 39, 24}},
        {"general, width 10 made 11", 0, 0, 4, 3, 10, gm::BandKind::General, 3, -4, {3, -4, -3, 4, 7, -1, 1, 7}},
        {"general, reversed", 10, 3, 0, 0, 5, gm::BandKind::General, -1, 2, {9, 5, 11, 1, -1, 2, 1, -2}},
        {"45 degrees", 0, 0, 10, 10, 5, gm::BandKind::Diagonal, 2, -2, {2, -2, -2, 2, 12, 8, 8, 12}},
        {"45 degrees, up and left", 10, 10, 0, 0, 5, gm::BandKind::Diagonal, -2, 2, {8, 12, 12, 8, -2, 2, 2, -2}},
        {"horizontal, width 6", 0, 0, 100, 0, 6, gm::BandKind::Horizontal, 0, 0, {0, 3, 0, -3, 100, 3, 100, -3}},
        {"vertical", 5, 0, 5, 50, 4, gm::BandKind::Vertical, 0, 0, {3, 0, 7, 0, 3, 50, 7, 50}},
        {"a point is horizontal", 5, 5, 5, 5, 9, gm::BandKind::Horizontal, 0, 0, {5, 9, 5, 1, 5, 9, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gm::Band b = gm::WideLineCorners(i16(c.x1), i16(c.y1), i16(c.x2), i16(c.y2), i16(c.width));
        EXPECT_EQ(b.kind, c.kind);
        if (c.kind == gm::BandKind::General || c.kind == gm::BandKind::Diagonal) {
            EXPECT_EQ(b.ox, c.ox);
            EXPECT_EQ(b.oy, c.oy);
        }
        EXPECT_EQ((std::array<int, 8>{b.p1.x, b.p1.y, b.p2.x, b.p2.y, b.p3.x, b.p3.y, b.p4.x, b.p4.y}), c.corners);
    }
}

TEST(WideLineCorners, DiagonalOffsetByWidth) {
    const std::pair<int, int> offsets[] = {{1, 0}, {3, 1}, {5, 2}, {7, 2}, {9, 3}, {11, 4}, {13, 4}, {15, 5}, {4, 2}};
    for (auto [w, off] : offsets) {
        const gm::Band b = gm::WideLineCorners(0, 0, 20, 20, i16(w));
        EXPECT_EQ(b.ox, off) << "width " << w;
        EXPECT_EQ(b.oy, -off) << "width " << w;
    }
}

TEST(OvalSteps, OctantPointsByRadius) {
    // The first of the eight points of each step of a circle is (a, b).
    struct Case {
        int r;
        std::vector<std::pair<int, int>> octant;
    } cases[] = {
        {1, {{0, 1}}},
        {2, {{0, 2}, {1, 2}}},
        {3, {{0, 3}, {1, 3}, {2, 2}}},
        {5, {{0, 5}, {1, 5}, {2, 5}, {3, 4}}},
        {8, {{0, 8}, {1, 8}, {2, 8}, {3, 7}, {4, 7}, {5, 6}}},
    };
    Rig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        Calls calls = rig.oval(300, 300, i16(c.r), i16(c.r), 0);
        ASSERT_EQ(calls.size(), 8 * c.octant.size());
        for (std::size_t k = 0; k < c.octant.size(); ++k) {
            auto [a, b] = c.octant[k];
            EXPECT_EQ(calls[8 * k], plots({{a, b}})[0]);
        }
    }
}

TEST(OvalSteps, CircleOfRadiusOneOutline) {
    Rig rig;
    EXPECT_EQ(rig.oval(50, 50, 1, 1, 0), plots({{0, 1}, {1, 0}, {1, 0}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}, {0, 1}}));
    EXPECT_EQ(rig.d.st.curX, 50);
    EXPECT_EQ(rig.d.st.curY, 50);
}

TEST(OvalSteps, WideOutlineInOrder) {
    Rig rig;
    rig.d.st.curX = 7;
    const Calls expected =
        concat({"Line 98 103 102 103", "Line 98 97 102 97"},
               plots({{2, 3}, {5, 0}, {5, 0}, {-5, 0}, {-5, 0}, {2, -3}, {-2, -3}, {-2, 3},
                      {3, 3}, {5, 1}, {5, -1}, {-5, -1}, {-5, 1}, {3, -3}, {-3, -3}, {-3, 3},
                      {4, 2}, {4, 2}, {4, -2}, {-4, -2}, {-4, 2}, {4, -2}, {-4, -2}, {-4, 2}}));
    EXPECT_EQ(rig.oval(100, 100, 5, 3, 0), expected);
    EXPECT_EQ(rig.d.st.curX, 100);
    EXPECT_EQ(rig.d.st.curY, 100);
}

TEST(OvalSteps, TallOutlineBeginsWithItsSides) {
    Rig rig;
    const Calls calls = rig.oval(100, 100, 3, 5, 0);
    ASSERT_GE(calls.size(), 10u);
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 10),
              concat({"Line 103 98 103 102", "Line 97 98 97 102"},
                     plots({{0, 5}, {3, 2}, {3, -2}, {-3, -2}, {-3, 2}, {0, -5}, {0, -5}, {0, 5}})));
    EXPECT_EQ(calls.size(), 2 + 3 * 8u) << "r = 3 has three octant points";
}

TEST(OvalSteps, FilledCircleRowOrder) {
    Rig rig;
    rig.window(-100, -100, 619, 595);
    EXPECT_EQ(rig.oval(0, 0, 3, 3, 1), rows({{0, -3, 3}, {0, -3, 3}, {1, -3, 3}, {-1, -3, 3}, {3, -1, 1},
                                           {-3, -1, 1}, {2, -2, 2}, {-2, -2, 2}}));
    EXPECT_EQ(rig.oval(0, 0, 1, 1, 1), rows({{0, -1, 1}, {0, -1, 1}, {1, 0, 0}, {-1, 0, 0}}));
}

TEST(OvalSteps, FilledCircleRowsScaleWithTheScale) {
    Rig rig;
    rig.d.st.scale = 2;
    EXPECT_EQ(rig.oval(100, 100, 3, 3, 1), rows({{100, 94, 106}, {100, 94, 106}, {102, 94, 106}, {98, 94, 106},
                                               {106, 98, 102}, {94, 98, 102}, {104, 96, 104}, {96, 96, 104}}));
}

TEST(OvalSteps, FilledOvalIsAWideLineWithRoundEnds) {
    Rig rig;
    EXPECT_EQ(rig.oval(100, 100, 5, 3, 1), Calls{"WideLine 98 100 102 100 7 2"});
    EXPECT_EQ(rig.oval(100, 100, 3, 5, 1), Calls{"WideLine 100 98 100 102 7 2"});
    EXPECT_EQ(rig.oval(0, 0, 4, 1, 1), Calls{"WideLine -3 0 3 0 3 2"});
}

TEST(OvalSteps, NothingForZeroRadiiOrOutsideTheWindow) {
    Rig rig;
    EXPECT_TRUE(rig.oval(100, 100, 0, 5, 1).empty());
    EXPECT_TRUE(rig.oval(100, 100, 5, 0, 0).empty());
    EXPECT_TRUE(rig.oval(730, 100, 10, 10, 0).empty()) << "left edge right of the window";
    EXPECT_EQ(rig.d.st.curX, 730) << "the position still moves to the centre";
    EXPECT_TRUE(rig.oval(100, -11, 10, 10, 1).empty()) << "bottom edge above the window";
    EXPECT_FALSE(rig.oval(100, -10, 10, 10, 0).empty()) << "touching the window's top row";
}

TEST(OvalSteps, NegativeRadiiStopAfterOneStep) {
    Rig rig;
    // Compared unsigned, -4 is the larger radius: a tall shape with r = 3.
    const Calls calls = rig.oval(100, 100, 3, -4, 0);
    EXPECT_EQ(calls.size(), 2 + 3 * 8u);
    // A negative smaller radius gives a single step of the walk.
    EXPECT_EQ(rig.oval(100, 100, -3, -3, 0).size(), 8u);
}

TEST(WideLineSteps, OutlineCornersInOrder) {
    Rig rig;
    EXPECT_EQ(rig.wideLine(0, 0, 10, 3, 5, 0),
              (Calls{"Line 1 -2 -1 2", "Line 1 -2 11 1", "Line 9 5 -1 2", "Line 9 5 11 1"}));
    EXPECT_EQ(rig.d.st.curX, 10);
    EXPECT_EQ(rig.d.st.curY, 3);
    // An outline never has round ends.
    EXPECT_EQ(rig.wideLine(0, 0, 100, 0, 9, 0).size(), 4u);
}

TEST(WideLineSteps, FortyFiveDegreeFill) {
    Rig rig;
    EXPECT_EQ(rig.wideLine(0, 0, 10, 10, 5, 1),
              (Calls{"Line -2 1 9 12", "Line -2 2 8 12", "Line 1 -2 12 9", "Line 2 -2 12 8",
                     "Line -1 0 10 11", "Line -1 1 9 11", "Line 0 -1 11 10", "Line 1 -1 11 9",
                     "Line 0 0 10 10"}));
    // Width 1: one pass, all four on the centre line, then the centre line.
    EXPECT_EQ(rig.wideLine(20, 30, 10, 40, 1, 1), Calls(5, "Line 20 30 10 40"));
}

TEST(WideLineSteps, AxisParallelFillsOneRectangle) {
    Rig rig;
    EXPECT_EQ(rig.wideLine(0, 0, 100, 0, 6, 1), Calls{"FillRect 0 -3 100 3"});
    EXPECT_EQ(rig.wideLine(100, 0, 0, 0, 6, 1), Calls{"FillRect 0 -3 100 3"});
    EXPECT_EQ(rig.wideLine(5, 50, 5, 10, 4, 3), Calls{"FillRect 3 10 7 50"});
    EXPECT_EQ(rig.wideLine(0, 0, 100, 0, 0, 1), Calls{"FillRect 0 0 100 0"}) << "width 0 is width 1";
}

TEST(WideLineSteps, RoundEnds) {
    Rig rig;
    EXPECT_EQ(rig.wideLine(5, 5, 5, 5, 9, 2), (Calls{"FillRect 5 1 5 9", "Oval 5 5 4 4 1", "Oval 5 5 4 4 1"}));
    EXPECT_EQ(rig.wideLine(0, 0, 30, 0, 3, 2), Calls{"FillRect 0 -1 30 1"}) << "h = 1: no round ends";
    EXPECT_EQ(rig.wideLine(0, 0, 30, 0, 4, 2), (Calls{"FillRect 0 -2 30 2", "Oval 30 0 2 2 1", "Oval 0 0 2 2 1"}));
    const Calls diagonal = rig.wideLine(0, 0, 10, 10, 5, 2);
    ASSERT_EQ(diagonal.size(), 11u);
    EXPECT_EQ(diagonal[9], "Oval 10 10 2 2 1") << "the end point first";
    EXPECT_EQ(diagonal[10], "Oval 0 0 2 2 1");
}

TEST(WideLineSteps, SpanFillRowsByOffset) {
    Rig rig;
    rig.window(-20, -20, 699, 675);
    // Rows -2 ... 5 of the band; world (x, y) lands on device (x + 20, y + 20).
    EXPECT_EQ(rig.wideLine(0, 0, 10, 3, 5, 1),
              (Calls{"DeviceRow 21 22 18", "DeviceRow 21 26 19", "DeviceRow 20 29 20", "DeviceRow 20 31 21",
                     "DeviceRow 19 31 22", "DeviceRow 21 30 23", "DeviceRow 25 30 24", "DeviceRow 28 29 25"}));
    // The same rows, in the table: world row y is entry y + 20.
    const int table[][3] = {{-2, 1, 2}, {-1, 1, 6}, {0, 0, 9}, {1, 0, 11}, {2, -1, 11}, {3, 1, 10}, {4, 5, 10}, {5, 8, 9}};
    for (auto [y, lo, hi] : table) {
        EXPECT_EQ(rig.word(2 * (y + 20)), lo) << "row " << y;
        EXPECT_EQ(rig.word(2 * (y + 20) + 1), hi) << "row " << y;
    }
    EXPECT_EQ(rig.word(0), 701) << "an untouched row keeps winXMax + 2";
    EXPECT_EQ(rig.word(1), -22) << "and winXMin - 2";
}

TEST(WideLineSteps, SpanFillCutsRowsToTheDeviceNotTheWindow) {
    Rig rig;
    rig.window(0, 0, 9, 695);
    rig.d.st.orgX = 715;
    // The band of rows 8 ... 15 reaches world x -1 (left of the window) and
    // 11 (device 726): rows are cut to the device only; rows 14 and 15 start
    // right of it and are skipped.
    EXPECT_EQ(rig.wideLine(0, 10, 10, 13, 5, 1),
              (Calls{"DeviceRow 716 717 8", "DeviceRow 716 719 9", "DeviceRow 715 719 10", "DeviceRow 715 719 11",
                     "DeviceRow 714 719 12", "DeviceRow 716 719 13"}));
}

TEST(WideLineSteps, SpanFillSkipsRowsAboveTheDevice) {
    Rig rig;
    rig.window(-20, -20, 699, 697);
    rig.d.st.orgY = -22;  // world row y lands on device row y - 2
    EXPECT_EQ(rig.wideLine(0, 0, 10, 3, 5, 1),
              (Calls{"DeviceRow 19 31 0", "DeviceRow 21 30 1", "DeviceRow 25 30 2", "DeviceRow 28 29 3"}));
}

TEST(WideLineSteps, RejectedBandsDrawNothingButMoveThePosition) {
    Rig rig;
    rig.window(0, 0, 100, 100);
    EXPECT_TRUE(rig.wideLine(110, 0, 200, 50, 9, 2).empty()) << "right of the window, round ends included";
    EXPECT_EQ(rig.d.st.curX, 200);
    EXPECT_EQ(rig.d.st.curY, 50);
    EXPECT_TRUE(rig.wideLine(0, -50, 50, -10, 9, 0).empty()) << "above: even the outline";
    EXPECT_TRUE(rig.wideLine(200, 0, 300, 100, 9, 1).empty()) << "45 degrees, right of the window";
    rig.d.st.orgY = 600;  // the table ends at world row 95
    EXPECT_TRUE(rig.wideLine(0, 97, 50, 140, 3, 1).empty()) << "below the table's last row";
    EXPECT_EQ(rig.wideLine(110, 0, 200, 0, 9, 1), Calls{"FillRect 110 -4 200 4"}) << "never rejected here";
}

TEST(WideLineSteps, NoWorkBufferNoSpanFill) {
    Rig rig;
    rig.d.st.workBuf = {0, 0};
    EXPECT_TRUE(rig.wideLine(0, 0, 100, 30, 9, 2).empty()) << "no band and no round ends";
    EXPECT_EQ(rig.d.st.curX, 100);
    EXPECT_EQ(rig.wideLine(0, 0, 100, 30, 9, 0).size(), 4u) << "the outline needs no table";
    EXPECT_EQ(rig.wideLine(0, 0, 100, 0, 9, 2).size(), 3u) << "nor does a horizontal band";
}

// A circle's walk records, on every row, the point ArcX gives it from its
// own root, saturated to 16 bits: small radii whole, and rows from the
// middle, the top and the bottom of large ones, on either half.
TEST(WideArcSteps, CircleWalkIsEachRowsRoot) {
    Rig rig;
    gm::SpanTable t(rig.d);
    struct Walk {
        int r, y1, y2;
    };
    std::vector<Walk> walks;
    for (int r : {1, 2, 3, 4, 5, 7, 10, 31, 100, 150, 1000}) walks.push_back({r, -r, r});
    for (int r : {4000, 20000, 32767}) {
        walks.push_back({r, -r, -r + 3000});
        walks.push_back({r, -1500, 1500});
        walks.push_back({r, r - 3000, r});
    }
    for (const Walk& w : walks)
        for (const bool left : {false, true})
            for (const i16 cx : {i16(0), i16(-32768), i16(32767), i16(1000)}) {
                SCOPED_TRACE(::testing::Message() << "radius " << w.r << ", rows " << w.y1 << " to " << w.y2
                                                  << ", cx " << cx << (left ? ", left" : ", right"));
                for (int k = 0; k <= w.y2 - w.y1; ++k) {
                    rig.pc.poke16(sim::linear(kWorkSeg, u16(4 * k)), 0x7FFF);
                    rig.pc.poke16(sim::linear(kWorkSeg, u16(4 * k + 2)), 0x8000);
                }
                gm::WidenCircle c = gm::CircleWalk({0, kWorkSeg}, cx, left, i16(w.y1), i16(w.y2), i16(w.r));
                gm::reference::widenCircle(t, c);
                for (int y = w.y1; y <= w.y2; ++y) {
                    const int x = std::clamp(cx + int(gm::ArcX(left, y, i16(w.r))), -32768, 32767);
                    const unsigned k = unsigned(y - w.y1);
                    ASSERT_EQ(rig.word(2 * k), x) << "row " << y;
                    ASSERT_EQ(rig.word(2 * k + 1), x) << "row " << y;
                }
            }
}

TEST(WideArcSteps, QuarterRing) {
    Rig rig;
    EXPECT_EQ(rig.wideArc(100, 100, 110, 100, 100, 110, 5, 3),
              rows({{100, 105, 107}, {101, 105, 107}, {102, 105, 107}, {103, 104, 106}, {104, 103, 106},
                    {105, 101, 105}, {106, 101, 104}, {107, 101, 101}}));
}

TEST(WideArcSteps, Corners) {
    Rig rig;
    gm::Arc a;
    ASSERT_TRUE(gm::ArcCorners(rig.d, 100, 100, 110, 100, 100, 110, 5, 3, a));
    EXPECT_FALSE(a.left);
    EXPECT_EQ(a.outer, 7);
    auto at = [](gm::ArcPoint p) { return std::pair<int, int>(p.x, p.y); };
    EXPECT_EQ(at(a.i1), std::pair(5, 0));
    EXPECT_EQ(at(a.o1), std::pair(7, 0));
    EXPECT_EQ(at(a.i2), std::pair(1, 5)) << "x = 1, not 0, where r^2 - y^2 is 0";
    EXPECT_EQ(at(a.o2), std::pair(1, 7));
    // A point at the centre: length 1, y 0, the corners at +-radius and +-Ro.
    ASSERT_TRUE(gm::ArcCorners(rig.d, 100, 100, 100, 100, 90, 100, 5, 3, a));
    EXPECT_TRUE(a.left);
    EXPECT_EQ(at(a.i1), std::pair(-5, 0));
    EXPECT_EQ(at(a.o1), std::pair(-7, 0));
}

TEST(WideArcSteps, HalfRingsRightAndLeft) {
    Rig rig;
    const int right[][3] = {{93, 101, 101}, {94, 101, 104}, {95, 101, 105}, {96, 103, 106}, {97, 104, 106},
                            {98, 105, 107}, {99, 105, 107}, {100, 105, 107}, {101, 105, 107}, {102, 105, 107},
                            {103, 104, 106}, {104, 103, 106}, {105, 101, 105}, {106, 101, 104}, {107, 101, 101}};
    Calls expectRight, expectLeft;
    for (auto [y, lo, hi] : right) {
        expectRight.push_back(rows({{y, lo, hi}})[0]);
        expectLeft.push_back(rows({{y, 200 - hi, 200 - lo}})[0]);
    }
    EXPECT_EQ(rig.wideArc(100, 100, 100, 90, 100, 110, 5, 2), expectRight);
    EXPECT_EQ(rig.wideArc(100, 100, 100, 110, 100, 90, 5, 2), expectLeft);
    EXPECT_EQ(rig.wideArc(100, 100, 100, 100, 100, 100, 5, 2), rows({{100, 105, 107}}))
        << "coinciding points: the right half, one row";
}

TEST(WideArcSteps, WidthsAndRadii) {
    Rig rig;
    EXPECT_EQ(rig.wideArc(100, 100, 110, 100, 100, 110, 5, 2), rig.wideArc(100, 100, 110, 100, 100, 110, 5, 3));
    // Width 1: Ro = radius, a ring one pixel thick.
    EXPECT_EQ(rig.wideArc(100, 100, 110, 100, 100, 110, 5, 1),
              rows({{100, 105, 105}, {101, 105, 105}, {102, 105, 105}, {103, 104, 104}, {104, 103, 103},
                    {105, 101, 101}}));
    EXPECT_TRUE(rig.wideArc(100, 100, 110, 100, 100, 110, 0, 3).empty());
    EXPECT_TRUE(rig.wideArc(100, 100, 110, 100, 100, 110, -4, 9).empty());
    EXPECT_TRUE(rig.wideArc(100, 100, 110, 100, 100, 110, 32000, 32767).empty()) << "Ro beyond 16 bits";
}

TEST(WideArcSteps, NothingForOppositeSidesOrOutsideTheWindow) {
    Rig rig;
    EXPECT_TRUE(rig.wideArc(100, 100, 110, 95, 90, 95, 5, 3).empty());
    EXPECT_TRUE(rig.wideArc(100, 100, 90, 95, 110, 95, 5, 3).empty());
    EXPECT_TRUE(rig.wideArc(-8, 100, 0, 90, 0, 110, 5, 3).empty()) << "outer circle left of the window";
    EXPECT_FALSE(rig.wideArc(-7, 100, 0, 90, 0, 110, 5, 3).empty());
    rig.d.st.workBuf = {0, 0};
    EXPECT_TRUE(rig.wideArc(100, 100, 110, 100, 100, 110, 5, 3).empty()) << "no WorkBuffer";
}

TEST(WideArcSteps, RowsOutsideTheWindowMakeNoCall) {
    Rig rig;
    rig.window(0, 0, 104, 695);
    // Rows whose runs lie wholly right of x = 104 make no call at all.
    EXPECT_EQ(rig.wideArc(100, 100, 110, 100, 100, 110, 5, 3),
              rows({{103, 104, 106}, {104, 103, 106}, {105, 101, 105}, {106, 101, 104}, {107, 101, 101}}));
}

TEST(SpanTable, LastRowAndRowCount) {
    struct Case {
        const char* name;
        i16 yMin, yMax, orgY;
        int last, rows;
    } cases[] = {
        {"the device", 0, 695, 0, 695, 696},
        {"scrolled down", 300, 995, 0, 995, 696},
        {"taller than the device", 0, 999, 0, 695, 696},
        {"origin 100 down", 0, 695, 100, 595, 596},
        {"bottom above the top", 10, 5, 0, 5, 0},
        {"origin below the device", 0, 695, 800, -105, 0},
        {"taller than 4096 rows", 0, 10000, -5000, 5695, 4096},
        {"taller than 16 bits", -20000, 20000, 0, -19305, 696},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.window(0, c.yMin, 719, c.yMax);
        rig.d.st.orgY = c.orgY;
        EXPECT_EQ(gm::lastSpanRow(rig.d), c.last);
        gm::SpanTable t(rig.d);
        EXPECT_EQ(t.rows(), c.rows);
    }
}

TEST(SpanTable, ResetAndAddInTheWorkBufferLayout) {
    Rig rig;
    for (unsigned k = 0; k < 2 * 700; ++k) rig.pc.poke16(sim::linear(kWorkSeg, u16(2 * k)), 0xE5E5);
    gm::SpanTable t(rig.d);
    t.ResetSpans();
    for (unsigned k = 0; k < 696; ++k) {
        ASSERT_EQ(rig.word(2 * k), 721) << k;
        ASSERT_EQ(rig.word(2 * k + 1), -2) << k;
    }
    EXPECT_EQ(rig.word(2 * 696), i16(0xE5E5)) << "nothing past the last row";
    // Row 40: byte 160 holds lo, byte 162 hi, low byte first.
    t.AddSpanPoint(10, 40);
    t.AddSpanPoint(5, 40);
    t.AddSpanPoint(7, 40);
    EXPECT_EQ(rig.pc.read8(sim::linear(kWorkSeg, 160)), 5);
    EXPECT_EQ(rig.pc.read8(sim::linear(kWorkSeg, 161)), 0);
    EXPECT_EQ(rig.pc.read8(sim::linear(kWorkSeg, 162)), 10);
    EXPECT_EQ(rig.pc.read8(sim::linear(kWorkSeg, 163)), 0);
    // A point beyond the window's right edge on an empty row keeps lo.
    t.AddSpanPoint(800, 41);
    EXPECT_EQ(rig.word(2 * 41), 721);
    EXPECT_EQ(rig.word(2 * 41 + 1), 800);
    t.AddSpanPoint(-300, 42);
    EXPECT_EQ(rig.word(2 * 42), -300);
    EXPECT_EQ(rig.word(2 * 42 + 1), -2);
    // Rows just outside the table change nothing.
    t.AddSpanPoint(3, 696);
    t.AddSpanPoint(3, -1);
    EXPECT_EQ(rig.word(2 * 696), i16(0xE5E5));
    EXPECT_EQ(rig.word(0), 721);
    // An x beyond 16 bits is recorded as the nearest 16-bit value.
    t.AddSpanPoint(40000, 43);
    EXPECT_EQ(rig.word(2 * 43 + 1), 32767);
}

TEST(SpanTable, EmptyPairStaysEmptyAtTheEdgeOfTheRange) {
    Rig rig;
    rig.window(32048, 0, 32767, 695);
    gm::SpanTable t(rig.d);
    t.ResetSpans();
    EXPECT_GT(rig.word(0), rig.word(1)) << "lo > hi, not wrapped around";
    EXPECT_EQ(rig.word(0), 32767);
    EXPECT_EQ(rig.word(1), 32046);
}

TEST(SpanTable, NoWorkBufferNoRows) {
    Rig rig;
    rig.d.st.workBuf = {0, 0};
    gm::SpanTable t(rig.d);
    EXPECT_FALSE(t.usable());
    EXPECT_EQ(t.rows(), 0);
    rig.pc.poke16(0, 0x1234);
    t.ResetSpans();
    t.AddSpanPoint(1, 1);
    EXPECT_EQ(rig.pc.read16(0), 0x1234) << "nothing written at segment 0";
}

// The walks that record a run or a point a row leave the table exactly as
// walking every point of the edge would: every octant, steep and shallow,
// 45 degrees, single points, runs of one length throughout, the 16-bit
// extremes, and ends above, below and across the table's rows.
TEST(WalkEdge, RecordsWhatEveryPointWouldRecord) {
    struct Window {
        i16 x1, y1, x2, y2, orgY;
    };
    const Window windows[] = {
        {0, 0, 719, 695, 0},  {-20, -20, 699, 675, 0},           {0, 0, 719, 4095, -3400},
        {0, 0, 719, 695, 600}, {32000, 32000, 32767, 32767, 0}, {-32768, -32768, -32049, -32073, 0},
    };
    const std::array<int, 4> edges[] = {
        // Shallow and steep, each way round; 45 degrees; a point.
        {0, 0, 10, 3}, {10, 3, 0, 0}, {0, 3, 10, 0}, {10, 0, 0, 3},
        {0, 0, 3, 10}, {3, 10, 0, 0}, {3, 0, 0, 10}, {0, 10, 3, 0},
        {0, 0, 10, 10}, {10, 0, 0, 10}, {10, 10, 0, 0}, {5, 5, 5, 5},
        // Level and upright; runs of one length (dM a multiple of dm); a
        // first run of one column (2 dm = dM) and of none past its first.
        {5, 7, 600, 7}, {600, 7, 5, 7}, {5, 7, 5, 600}, {0, 0, 100, 10}, {0, 0, 100, 50},
        {0, 0, 20, 10}, {0, 0, 21, 11}, {0, 0, 3, 2},
        // Long and nearly level or upright, to the 16-bit extremes.
        {0, 100, 700, 101}, {-32768, 50, 32767, 51}, {32767, 40, -32768, 600}, {100, -32768, 101, 32767},
        {-32768, -32768, 32767, 32767}, {-32768, 32767, 32767, -32768}, {-32768, -32768, 32767, 32000},
        {32767, 32767, 32000, 32700}, {-32768, -32768, -32000, -32760},
        // Ends above, below and across the table's rows.
        {0, -50, 300, 100}, {0, 600, 900, 800}, {0, -100, 1000, 900}, {-5, 650, 40, 2000}, {700, -900, 10, 30},
    };
    for (const Window& w : windows) {
        for (const auto& e : edges) {
            SCOPED_TRACE(::testing::Message() << "window " << w.x1 << "," << w.y1 << " " << w.x2 << "," << w.y2
                                              << " orgY " << w.orgY << ", edge " << e[0] << "," << e[1] << " to "
                                              << e[2] << "," << e[3]);
            Rig rig;
            rig.window(w.x1, w.y1, w.x2, w.y2);
            rig.d.st.orgY = w.orgY;
            gm::SpanTable t(rig.d);
            ASSERT_GT(t.rows(), 0);
            // The words past the table's last row must stay as they were.
            for (unsigned k = 2u * t.rows(); k < 2u * t.rows() + 8 && k < 8192; ++k)
                rig.pc.poke16(sim::linear(kWorkSeg, u16(2 * k)), 0xE5E5);
            t.ResetSpans();
            testing_support::PointWalkTable expected(w.y1, t.rows(), {rig.word(0), rig.word(1)});
            // A second edge over the same rows: the walks widen, not replace.
            const gm::Corner p{i16(e[0]), i16(e[1])}, q{i16(e[2]), i16(e[3])}, r{i16(e[0] + 7), i16(e[1] + 3)};
            expected.edge(p.x, p.y, q.x, q.y);
            expected.edge(q.x, q.y, r.x, r.y);
            gm::WalkEdge(t, p, q);
            gm::WalkEdge(t, q, r);
            for (unsigned k = 0; k < t.rows(); ++k) {
                ASSERT_EQ(rig.word(2 * k), expected.rows[k].lo) << "lo of entry " << k;
                ASSERT_EQ(rig.word(2 * k + 1), expected.rows[k].hi) << "hi of entry " << k;
            }
            for (unsigned k = 2u * t.rows(); k < 2u * t.rows() + 8 && k < 8192; ++k)
                ASSERT_EQ(rig.word(k), i16(0xE5E5)) << "word " << k << ", past the table";
        }
    }
}

// And so do random edges, mostly near the device, some anywhere in 16 bits.
TEST(WalkEdge, RandomEdgesRecordWhatEveryPointWould) {
    std::mt19937 random(20261221);
    auto coordinate = [&]() {
        const unsigned kind = random() % 4;
        if (kind == 3) return i16(int(random() % 65536) - 32768);
        if (kind == 2) return i16(int(random() % 6000) - 3000);
        return i16(int(random() % 900) - 100);
    };
    Rig rig;
    rig.window(-50, -30, 800, 900);
    gm::SpanTable t(rig.d);
    for (int n = 0; n < 3000; ++n) {
        if (n % 4 == 0) t.ResetSpans();
        testing_support::PointWalkTable expected(-30, t.rows(), {});
        for (unsigned k = 0; k < t.rows(); ++k) expected.rows[k] = {rig.word(2 * k), rig.word(2 * k + 1)};
        const gm::Corner p{coordinate(), coordinate()}, q{coordinate(), coordinate()};
        SCOPED_TRACE(::testing::Message() << "edge " << p.x << "," << p.y << " to " << q.x << "," << q.y);
        expected.edge(p.x, p.y, q.x, q.y);
        gm::WalkEdge(t, p, q);
        for (unsigned k = 0; k < t.rows(); ++k) {
            ASSERT_EQ(rig.word(2 * k), expected.rows[k].lo) << "lo of entry " << k;
            ASSERT_EQ(rig.word(2 * k + 1), expected.rows[k].hi) << "hi of entry " << k;
        }
    }
}

}  // namespace
