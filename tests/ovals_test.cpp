// Circles and ovals on the screen: outlines point by point, filled circles
// row by row, filled ovals as a band with round ends.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "tests/support/backends.h"
#include "tests/support/figures.h"
#include "tests/support/screen.h"
#include "tests/support/trace_text.h"

#include "shapes/oval.h"
#include "sim/machine.h"

namespace {

using host::i16;
using testing_support::litPixels;
using testing_support::Pixel;
using testing_support::PixelSet;
using testing_support::positionPixel;
using testing_support::Run;
using testing_support::runs;

class Ovals : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        h = fresh();
        h->openDisplay(4);
        h->setWindow(0, 0, 719, 695);
    }
    std::unique_ptr<host::Host> h;
};

// The disc of radius 3 around (x, y): rows 0, +-1 at +-3; +-2 at +-2; +-3 at +-1.
PixelSet disc3(int x, int y) {
    return runs({{0, -3, 3}, {1, -3, 3}, {-1, -3, 3}, {2, -2, 2}, {-2, -2, 2}, {3, -1, 1}, {-3, -1, 1}}, x, y);
}

// What plotting every pixel of the list does in XOR mode: those listed an
// odd number of times end lit.
PixelSet oddOnes(const std::vector<Pixel>& plotted) {
    std::map<Pixel, int> count;
    for (const Pixel& p : plotted) ++count[p];
    PixelSet lit;
    for (auto [p, n] : count)
        if (n % 2) lit.insert(p);
    return lit;
}

// The wide outline Oval(100, 100, 5, 3, 0): its two sides, then its 24
// points relative to the centre, in the order they are plotted.
std::vector<Pixel> wideOutline() {
    std::vector<Pixel> p;
    for (int x = 98; x <= 102; ++x) p.push_back({x, 103});
    for (int x = 98; x <= 102; ++x) p.push_back({x, 97});
    const Pixel points[] = {{2, 3},  {5, 0},  {5, 0},   {-5, 0},  {-5, 0},  {2, -3},  {-2, -3}, {-2, 3},
                            {3, 3},  {5, 1},  {5, -1},  {-5, -1}, {-5, 1},  {3, -3},  {-3, -3}, {-3, 3},
                            {4, 2},  {4, 2},  {4, -2},  {-4, -2}, {-4, 2},  {4, -2},  {-4, -2}, {-4, 2}};
    for (auto [dx, dy] : points) p.push_back({100 + dx, 100 + dy});
    return p;
}

TEST_P(Ovals, WideOutlineIsItsSidesAndPoints) {
    const std::vector<Pixel> plotted = wideOutline();
    h->oval(100, 100, 5, 3, 0);
    EXPECT_EQ(litPixels(*h), PixelSet(plotted.begin(), plotted.end()));
    EXPECT_EQ(positionPixel(*h), Pixel(100, 100));
    // In XOR mode every plot inverts: the points plotted twice, and those on
    // a side, come out as they were.
    h->xorMode();
    testing_support::clearScreen(*h);
    h->oval(100, 100, 5, 3, 0);
    EXPECT_EQ(litPixels(*h), oddOnes(plotted));
}

TEST_P(Ovals, TallOutlineHasVerticalSides) {
    h->oval(100, 100, 3, 5, 0);
    const PixelSet lit = litPixels(*h);
    for (int y = 98; y <= 102; ++y) {
        EXPECT_TRUE(lit.count({103, y}) && lit.count({97, y})) << y;
        EXPECT_FALSE(lit.count({104, y}) || lit.count({96, y})) << y;
    }
    for (Pixel p : {Pixel{100, 105}, Pixel{100, 95}, Pixel{103, 102}, Pixel{97, 98}}) EXPECT_TRUE(lit.count(p));
    EXPECT_FALSE(lit.count({100, 106}));
}

TEST_P(Ovals, CircleOfRadiusOnePlotsEachPointTwice) {
    h->oval(50, 50, 1, 1, 0);
    EXPECT_EQ(litPixels(*h), (PixelSet{{51, 50}, {49, 50}, {50, 51}, {50, 49}}));
    testing_support::clearScreen(*h);
    h->xorMode();
    h->oval(50, 50, 1, 1, 0);
    EXPECT_TRUE(litPixels(*h).empty());
}

TEST_P(Ovals, FilledCircleRowByRow) {
    h->oval(100, 100, 3, 3, 1);
    EXPECT_EQ(litPixels(*h), disc3(100, 100));
    EXPECT_EQ(positionPixel(*h), Pixel(102, 98)) << "the right end of the upper row of the last pair";
    // XOR: the centre row is drawn twice and vanishes; every other row once.
    h->xorMode();
    h->oval(100, 100, 3, 3, 1);
    PixelSet expected = disc3(100, 100);
    for (int x = 97; x <= 103; ++x) expected.erase({x, 100});
    EXPECT_EQ(litPixels(*h), expected);
}

TEST_P(Ovals, FilledCircleOfRadiusOne) {
    h->oval(10, 10, 1, 1, 1);
    EXPECT_EQ(litPixels(*h), (PixelSet{{9, 10}, {10, 10}, {11, 10}, {10, 11}, {10, 9}}));
}

TEST_P(Ovals, FilledCircleKeepsItsDeviceSizeAtEveryScale) {
    for (host::u16 s : {2, 3, 4}) {
        SCOPED_TRACE(s);
        testing_support::clearScreen(*h);
        h->setScale(s);
        h->setWindow(0, 0, i16(720 * s - 1), i16(696 * s - 1));
        h->oval(i16(100 * s), i16(100 * s), 3, 3, 1);
        EXPECT_EQ(litPixels(*h), disc3(100, 100));
    }
}

TEST_P(Ovals, OutlineShrinksWithTheScale) {
    h->setScale(2);
    h->setWindow(0, 0, 1439, 1391);
    h->oval(200, 200, 20, 20, 0);
    const PixelSet lit = litPixels(*h);
    EXPECT_TRUE(lit.count({110, 100}) && lit.count({90, 100}) && lit.count({100, 110}) && lit.count({100, 90}));
    for (auto [x, y] : lit) EXPECT_LE(std::abs(x - 100) + std::abs(y - 100), 15) << x << "," << y;
}

TEST_P(Ovals, FilledOvalIsABandWithRoundEnds) {
    h->oval(100, 100, 5, 3, 1);
    PixelSet expected = runs({{97, 98, 102}, {98, 98, 102}, {99, 98, 102}, {100, 98, 102}, {101, 98, 102},
                              {102, 98, 102}, {103, 98, 102}});
    for (const Pixel& p : disc3(102, 100)) expected.insert(p);
    for (const Pixel& p : disc3(98, 100)) expected.insert(p);
    EXPECT_EQ(litPixels(*h), expected);
    EXPECT_EQ(positionPixel(*h), Pixel(102, 100));
    h->oval(100, 100, 3, 5, 1);
    EXPECT_EQ(positionPixel(*h), Pixel(100, 102)) << "a tall oval ends at (x, y + D)";
}

TEST_P(Ovals, FilledOvalWithRadiusOneIsARectangle) {
    h->oval(10, 10, 4, 1, 1);
    EXPECT_EQ(litPixels(*h), runs({{9, 7, 13}, {10, 7, 13}, {11, 7, 13}}));
}

TEST_P(Ovals, OnlyTheLowByteOfFilledCounts) {
    h->oval(100, 100, 5, 3, 0x0100);
    const std::vector<Pixel> plotted = wideOutline();
    EXPECT_EQ(litPixels(*h), PixelSet(plotted.begin(), plotted.end()));
}

TEST_P(Ovals, NothingDrawnButThePositionMoves) {
    struct Case {
        const char* name;
        int x, y, rx, ry;
    } cases[] = {
        {"rx 0", 200, 200, 0, 10},
        {"ry 0", 200, 200, 10, 0},
        {"left edge right of the window", 200, 200, 10, 10},
    };
    h->setWindow(0, 0, 189, 695);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->moveTo(5, 5);
        h->oval(i16(c.x), i16(c.y), i16(c.rx), i16(c.ry), 1);
        EXPECT_TRUE(litPixels(*h).empty());
        h->setWindow(0, 0, 719, 695);
        EXPECT_EQ(positionPixel(*h), Pixel(c.x, c.y));
        h->setWindow(0, 0, 189, 695);
    }
}

TEST_P(Ovals, CutByTheWindowPointByPoint) {
    h->setWindow(100, 0, 719, 695);
    h->setOrigin(100, 0);
    h->oval(100, 100, 3, 3, 0);
    for (auto [x, y] : litPixels(*h)) EXPECT_GE(x, 100);
    EXPECT_TRUE(litPixels(*h).count({103, 100}));
    testing_support::clearScreen(*h);
    h->oval(100, 100, 3, 3, 1);
    EXPECT_EQ(litPixels(*h), runs({{100, 100, 103}, {101, 100, 103}, {99, 100, 103}, {102, 100, 102}, {98, 100, 102},
                                   {103, 100, 101}, {97, 100, 101}}));
}

TEST_P(Ovals, RelativeFormCentresFromThePosition) {
    h->moveTo(90, 95);
    h->ovalRel(10, 5, 5, 3, 0);
    const std::vector<Pixel> plotted = wideOutline();
    EXPECT_EQ(litPixels(*h), PixelSet(plotted.begin(), plotted.end()));
    EXPECT_EQ(positionPixel(*h), Pixel(100, 100));
}

// Records the rows a filled circle draws as the generic steps give them:
// every row a Line in world coordinates.
struct RowPen {
    std::vector<std::array<i16, 4>> lines;
    void line(i16 x1, i16 y1, i16 x2, i16 y2) { lines.push_back({x1, y1, x2, y2}); }
    void row(i16 x1, i16 x2, i16 y) { line(x1, y, x2, y); }
    void plotRel(i16, i16) {}
    void wideLine(i16, i16, i16, i16, i16, gm::u8) {}
    gm::DirectOval directOval(i16, i16, i16, i16) { return {}; }
};

struct CircleCase {
    const char* what;
    host::u16 scale;
    bool xorMode;
    i16 winX1, winY1, winX2, winY2, orgX, orgY;
    i16 x, y, r;
    bool direct;  // whether the disc's rows skip the world path
};

// A driver in the case's window and scale, on a machine of its own.
struct CaseDriver {
    sim::Machine pc;
    gm::Driver d;
    explicit CaseDriver(const CircleCase& c) {
        d.io.pc = &pc;
        d.st.scale = c.scale;
        d.st.winXMin = c.winX1, d.st.winYMin = c.winY1, d.st.winXMax = c.winX2, d.st.winYMax = c.winY2;
        d.st.orgX = c.orgX, d.st.orgY = c.orgY;
    }
};

// The lines of Oval(x, y, r, r, 1) in the case's window and scale.
std::vector<std::array<i16, 4>> circleLines(const CircleCase& c) {
    CaseDriver cd(c);
    RowPen pen;
    gm::DrawOval(cd.d, pen, c.x, c.y, c.r, c.r, 1);
    return pen.lines;
}

// The bytes of display memory that no screen row holds (both banks, each
// half of the window past row 695's quarter), zero elsewhere.
std::vector<std::uint8_t> offScreenBytes(const std::vector<std::uint8_t>& memory) {
    std::vector<std::uint8_t> off = memory;
    for (int y = 0; y < 696; ++y) std::fill_n(off.begin() + testing_support::displayRow(y), 90, 0);
    return off;
}

// Draws the case's disc on one host and its rows by Line on the other, both
// from the same noisy screen: the screen, the bank-register writes in their
// order and the position each leaves must be the same, and no byte off the
// screen's rows changes.
void expectItsRowsDrawnByLine(host::Host& disc, host::Host& reference, const CircleCase& c) {
    CaseDriver cd(c);
    EXPECT_EQ(gm::DirectOvalOf(cd.d, c.x, c.y, c.r, c.r).on, c.direct) << "the path taken";
    for (auto* h : {&disc, &reference}) {
        h->setScale(c.scale);
        h->setWindow(c.winX1, c.winY1, c.winX2, c.winY2);
        h->setOrigin(c.orgX, c.orgY);
        testing_support::noiseScreen(*h, unsigned(c.x * 7 + c.y * 3 + c.r));
        if (c.xorMode) h->xorMode();
        else h->orMode();
        testing_support::traceFromNow(h->pc().trace());
    }
    const std::vector<std::uint8_t> offBefore = offScreenBytes(testing_support::displayMemory(disc));
    disc.oval(c.x, c.y, c.r, c.r, 1);
    EXPECT_EQ(testing_support::memoryDifference(offScreenBytes(testing_support::displayMemory(disc)), offBefore), "")
        << "display memory off the screen";
    const auto lines = circleLines(c);
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines) reference.line(l[0], l[1], l[2], l[3]);
    EXPECT_EQ(testing_support::traceLines(disc.pc().trace()), testing_support::traceLines(reference.pc().trace()));
    // A pixel at the position each leaves, where the window holds it.
    for (auto* h : {&disc, &reference}) h->lineRel(0, 0);
    EXPECT_EQ(testing_support::displayMismatch(disc, testing_support::displayMemory(reference)), "");
}

// Where a disc's rows map to the screen unchanged they skip the world path;
// elsewhere each row is cut and mapped as Line does it: both the same as
// drawing each row with Line, for discs inside the window, touching its
// edges, cut at each, at scales above 1, in a reversed window, off the
// screen, and with the ends of their rows wrapping in 16 bits.
TEST_P(Ovals, FilledCircleIsItsRowsDrawnByLine) {
    const CircleCase cases[] = {
        {"the primitives' circle", 1, false, 0, 0, 719, 695, 0, 0, 360, 348, 200, true},
        {"the same in XOR", 1, true, 0, 0, 719, 695, 0, 0, 360, 348, 200, true},
        {"across both banks' rows, small", 1, true, 0, 0, 719, 695, 0, 0, 17, 9, 8, true},
        {"radius 1", 1, false, 0, 0, 719, 695, 0, 0, 40, 40, 1, true},
        {"touching all four edges", 1, true, 0, 0, 719, 695, 0, 0, 347, 347, 347, true},
        {"touching the screen's left and top edges", 1, false, 0, 0, 719, 695, 0, 0, 30, 30, 30, true},
        {"touching the screen's right and bottom edges", 1, true, 0, 0, 719, 695, 0, 0, 689, 665, 30, true},
        {"one past the left edge", 1, false, 10, 0, 719, 695, 10, 0, 30, 100, 21, false},
        {"cut by the top and the left", 1, true, 0, 0, 719, 695, 0, 0, 5, 3, 40, false},
        {"cut by the right and the bottom", 1, false, 0, 0, 719, 695, 0, 0, 700, 690, 60, false},
        {"a window moved, with an origin", 1, true, -300, 200, 99, 599, 200, 150, -100, 400, 120, true},
        {"a window smaller than the circle", 1, false, 100, 100, 300, 200, 100, 100, 200, 150, 90, false},
        {"in a window wider than the screen, past its right edge", 1, true, 0, 0, 1439, 695, 0, 0, 715, 300, 20,
         false},
        {"in the window, moved past the screen's left edge by the origin", 1, false, 0, 0, 719, 695, -20, 0, 25, 100,
         10, false},
        {"in the window, moved past the screen's bottom by the origin", 1, true, 0, 0, 719, 695, 0, 30, 300, 660, 10,
         false},
        {"negative radius", 1, false, 0, 0, 719, 695, 0, 0, 300, 300, -6, false},
        {"the offset into a window of the whole range wrapping in 16 bits, x", 1, false, -32768, 0, 32767, 695, 300, 0,
         32700, 300, 20, true},
        {"the offset into a window of the whole range wrapping in 16 bits, y", 1, false, 0, -32768, 719, 32767, 0, 300,
         300, 32700, 20, true},
        {"scale 2", 2, false, 0, 0, 1439, 1391, 0, 0, 700, 700, 100, false},
        {"scale 3, XOR, cut", 3, true, 0, 0, 2159, 2087, 0, 0, 60, 100, 50, false},
        {"scale 2, cut by the left edge, XOR", 2, true, 0, 0, 1439, 1391, 0, 0, 0, 696, 400, false},
        {"cut by the left edge, XOR", 1, true, 0, 0, 719, 695, 0, 0, 0, 348, 200, false},
        {"cut by the right edge", 1, false, 0, 0, 719, 695, 0, 0, 719, 348, 200, false},
        {"cut by the top, XOR", 1, true, 0, 0, 719, 695, 0, 0, 360, 0, 10, false},
        {"cut by the bottom", 1, false, 0, 0, 719, 695, 0, 0, 360, 695, 10, false},
        {"a reversed window", 1, false, 300, 300, 100, 100, 0, 0, 200, 200, 150, false},
        {"in the window, wholly off the screen", 1, true, -500, -500, 1500, 1500, -500, -500, 1000, 300, 40, false},
        {"the device ends of its rows wrapping in 16 bits", 1, true, -32768, 0, 32767, 695, 0, 0, 0, 300, 10, false},
        {"the world ends of its rows wrapping in 16 bits", 1, false, -32768, 0, 32767, 695, 368, 0, 32760, 300, 20,
         false},
    };
    auto disc = fresh(), reference = fresh();
    for (auto* h : {disc.get(), reference.get()}) h->openDisplay(4);
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectItsRowsDrawnByLine(*disc, *reference, c);
    }
}

// Discs whose extreme row or column falls one past an edge of the screen,
// in a window larger than the screen on every side (world and device
// coordinates the same), beside those that touch the edge: the ones past it
// are cut by the screen and take the world path, whose rows Line cuts to
// the screen; nothing lands in display memory outside the screen's rows.
TEST_P(Ovals, FilledCirclesOnePastEachScreenEdge) {
    auto disc = fresh(), reference = fresh();
    for (auto* h : {disc.get(), reference.get()}) h->openDisplay(4);
    for (i16 r : {1, 2, 3, 4, 7, 30, 347}) {
        const struct {
            const char* edge;
            i16 x, y;  // the centre that touches the edge
            i16 dx, dy;  // one step past it
        } edges[] = {
            {"top", 360, r, 0, -1},
            {"bottom", 360, i16(695 - r), 0, 1},
            {"left", r, 348, -1, 0},
            {"right", i16(719 - r), 348, 1, 0},
        };
        for (const auto& e : edges)
            for (int past = 0; past < 2; ++past)
                for (bool xorMode : {false, true}) {
                    const i16 x = i16(e.x + past * e.dx), y = i16(e.y + past * e.dy);
                    SCOPED_TRACE(testing::Message() << "r " << r << (past ? " one past the " : " touching the ")
                                                    << e.edge << " at " << x << "," << y << (xorMode ? " XOR" : ""));
                    expectItsRowsDrawnByLine(*disc, *reference,
                                             {"", 1, xorMode, -50, -50, 769, 745, -50, -50, x, y, r, past == 0});
                    if (HasFatalFailure()) return;
                }
    }
}

// The direct discs over every place of the centre in its byte and among the
// four interleaved rows, for small radii (odd and even, where the pairs at a
// and at b meet differently) and large ones, in both write modes.
TEST_P(Ovals, DirectDiscsAtEveryBitAndRowPhase) {
    auto disc = fresh(), reference = fresh();
    for (auto* h : {disc.get(), reference.get()}) h->openDisplay(4);
    for (i16 r : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 200, 347}) {
        // The leftmost and topmost centres whose disc is on the screen, past
        // a whole byte and a whole quarter row.
        const i16 x0 = i16((r + 7) & ~7), y0 = i16((r + 3) & ~3);
        for (i16 dy = 0; dy < 4; ++dy) {
            for (i16 dx = 0; dx < 8; ++dx) {
                const i16 x = i16(x0 + dx), y = r == 347 ? i16(347 + (dy & 1)) : i16(y0 + dy);
                if (r == 347 && dy > 1) continue;  // only rows 347 and 348 hold its centre
                for (bool xorMode : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "r " << r << " at " << x << "," << y << (xorMode ? " XOR" : ""));
                    expectItsRowsDrawnByLine(*disc, *reference,
                                             {"", 1, xorMode, 0, 0, 719, 695, 0, 0, x, y, r, true});
                    if (HasFatalFailure() || HasNonfatalFailure()) return;
                }
            }
        }
    }
}

// Records what an outline's world path does: its sides as lines, its
// points as offsets from the centre.
struct PointPen {
    std::vector<std::array<i16, 4>> lines;
    std::vector<i16> offsets;
    void line(i16 x1, i16 y1, i16 x2, i16 y2) { lines.push_back({x1, y1, x2, y2}); }
    void row(i16 x1, i16 x2, i16 y) { line(x1, y, x2, y); }
    void plotRel(i16 dx, i16 dy) { offsets.insert(offsets.end(), {dx, dy}); }
    void wideLine(i16, i16, i16, i16, i16, gm::u8) {}
    gm::DirectOval directOval(i16, i16, i16, i16) { return {}; }
};

struct OutlineCase {
    const char* what;
    bool xorMode;
    i16 winX1, winY1, winX2, winY2, orgX, orgY;
    i16 x, y, rx, ry;
    bool direct;  // whether the outline's points skip the world path
};

// Draws the case's outline on one host, and on the other its sides by Line
// and each of its points as a point list of its own (PlotRel for each), both
// from the same noisy screen: the screen, the bank-register writes in their
// order and what the next call finds (the position, the bank last selected)
// must be the same.
void expectItsPointsPlotted(host::Host& oval, host::Host& reference, const OutlineCase& c) {
    CircleCase where{c.what, 1, c.xorMode, c.winX1, c.winY1, c.winX2, c.winY2, c.orgX, c.orgY, c.x, c.y, c.rx, false};
    CaseDriver cd(where);
    EXPECT_EQ(gm::DirectOvalOf(cd.d, c.x, c.y, c.rx, c.ry).on, c.direct) << "the path taken";
    PointPen pen;
    gm::DrawOval(cd.d, pen, c.x, c.y, c.rx, c.ry, 0);
    ASSERT_FALSE(pen.offsets.empty());
    for (auto* h : {&oval, &reference}) {
        h->setScale(1);
        h->setWindow(c.winX1, c.winY1, c.winX2, c.winY2);
        h->setOrigin(c.orgX, c.orgY);
        testing_support::noiseScreen(*h, unsigned(c.x * 5 + c.y * 3 + c.rx + c.ry));
        if (c.xorMode) h->xorMode();
        else h->orMode();
        testing_support::traceFromNow(h->pc().trace());
    }
    oval.oval(c.x, c.y, c.rx, c.ry, 0);
    for (const auto& l : pen.lines) reference.line(l[0], l[1], l[2], l[3]);
    for (size_t k = 0; k < pen.offsets.size(); k += 2) {
        const i16 point[] = {i16(c.x + pen.offsets[k]), i16(c.y + pen.offsets[k + 1])};
        reference.pointList(point);
    }
    reference.moveTo(c.x, c.y);
    EXPECT_EQ(testing_support::traceLines(oval.pc().trace()), testing_support::traceLines(reference.pc().trace()));
    EXPECT_EQ(testing_support::displayMismatch(oval, testing_support::displayMemory(reference)), "");
    // A pixel at the position each leaves, in the bank each left selected.
    for (auto* h : {&oval, &reference}) {
        testing_support::traceFromNow(h->pc().trace());
        h->lineRel(0, 0);
    }
    EXPECT_EQ(testing_support::traceLines(oval.pc().trace()), testing_support::traceLines(reference.pc().trace()));
    EXPECT_EQ(testing_support::displayMismatch(oval, testing_support::displayMemory(reference)), "");
}

// Outlines whose points all map to the screen unchanged skip the world path:
// circles and wide and tall ovals inside the window, touching its edges and
// the screen's, in a moved window with an origin; those one past an edge,
// cut by it, or with a radius read as negative still take the world path.
TEST_P(Ovals, OutlineIsItsPointsPlotted) {
    const OutlineCase cases[] = {
        {"the variants' circle", false, 0, 0, 719, 695, 0, 0, 360, 348, 200, 200, true},
        {"the same in XOR", true, 0, 0, 719, 695, 0, 0, 360, 348, 200, 200, true},
        {"radius 1, XOR", true, 0, 0, 719, 695, 0, 0, 40, 41, 1, 1, true},
        {"a wide oval", false, 0, 0, 719, 695, 0, 0, 360, 348, 300, 150, true},
        {"a tall oval, XOR", true, 0, 0, 719, 695, 0, 0, 361, 346, 9, 345, true},
        {"a wide oval one high", false, 0, 0, 719, 695, 0, 0, 101, 102, 7, 1, true},
        {"touching all four edges", true, 0, 0, 719, 695, 0, 0, 359, 347, 359, 347, true},
        {"touching the screen's right and bottom edges", false, 0, 0, 719, 695, 0, 0, 689, 665, 30, 30, true},
        {"one past the left edge of the window", false, 10, 0, 719, 695, 10, 0, 30, 100, 21, 5, false},
        {"one past the screen's top", true, -50, -50, 769, 745, -50, -50, 300, 4, 8, 5, false},
        {"one past the screen's bottom", false, -50, -50, 769, 745, -50, -50, 300, 690, 8, 6, false},
        {"one past the screen's right", true, -50, -50, 769, 745, -50, -50, 712, 300, 8, 3, false},
        {"cut by the top and the left", true, 0, 0, 719, 695, 0, 0, 5, 3, 40, 40, false},
        {"a window moved, with an origin", true, -300, 200, 99, 599, 200, 150, -100, 400, 120, 60, true},
        {"the offset into a window of the whole range wrapping in 16 bits", false, -32768, 0, 32767, 695, 300, 0,
         32700, 300, 20, 30, true},
        {"a negative radius", false, 0, 0, 719, 695, 0, 0, 300, 300, -6, 4, false},
    };
    auto oval = fresh(), reference = fresh();
    for (auto* h : {oval.get(), reference.get()}) h->openDisplay(4);
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectItsPointsPlotted(*oval, *reference, c);
    }
}

// Direct outlines with the centre at every place in its byte and among the
// four interleaved rows, small circles and ovals (where points meet and
// coincide) and a large one, in both write modes.
TEST_P(Ovals, DirectOutlinesAtEveryBitAndRowPhase) {
    auto oval = fresh(), reference = fresh();
    for (auto* h : {oval.get(), reference.get()}) h->openDisplay(4);
    const std::pair<i16, i16> radii[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {4, 2}, {2, 5}, {3, 1}, {100, 100}};
    for (auto [rx, ry] : radii)
        for (i16 dy = 0; dy < 4; ++dy)
            for (i16 dx = 0; dx < 8; ++dx)
                for (bool xorMode : {false, true}) {
                    const i16 x = i16(((rx + 7) & ~7) + dx), y = i16(((ry + 3) & ~3) + dy);
                    SCOPED_TRACE(testing::Message() << rx << " x " << ry << " at " << x << "," << y
                                                    << (xorMode ? " XOR" : ""));
                    expectItsPointsPlotted(*oval, *reference, {"", xorMode, 0, 0, 719, 695, 0, 0, x, y, rx, ry, true});
                    if (HasFatalFailure() || HasNonfatalFailure()) return;
                }
}

GM_ON_EACH_BACKEND(Ovals);

}  // namespace
