// Bold lines: three clipped lines at scales 1 and 2, one line beyond.
#include "tests/support/backends.h"
#include "tests/support/screen.h"

namespace {

using testing_support::litPixels;
using testing_support::PixelSet;

// Draws each bold line on one host and the plain lines it should equal on another, then compares
// the two sets of lit pixels. Both hosts come from the same open step, so window, origin and scale
// agree; a test that changes one of them afterwards has to do so on both.
class BoldLines : public testing_support::OnEachBackend {
protected:
    // A display with a window around the origin, offset so that negative
    // world coordinates land on the screen.
    std::unique_ptr<host::Host> open(host::u16 scale) {
        auto h = fresh();
        h->openDisplay(4);
        h->setWindow(-100, -100, 1000, 1000);
        // A world x lands on column (x + 100) / scale + 50, so at scale 1 a side line at x = -1
        // falls on column 149.
        h->setOrigin(50, 50);
        h->setScale(scale);
        return h;
    }
    struct Seg {
        int x1, y1, x2, y2;
    };
    // Draws on a host of its own and returns a set, so drawing order and overlaps between segments
    // don't matter.
    PixelSet lines(host::u16 scale, std::initializer_list<Seg> segs) {
        auto h = open(scale);
        for (const Seg& s : segs) h->line(s.x1, s.y1, s.x2, s.y2);
        return litPixels(*h);
    }
};

// The side lines lie one scale step from the centre line: at scale 2 a line at y = 10 has sides at
// 8 and 12, which map to rows 104 and 106 around 105.
TEST_P(BoldLines, AreTheirThreeLines) {
    struct Case {
        const char* name;
        host::u16 scale;
        Seg bold;
        std::vector<Seg> pieces;
    } cases[] = {
        {"vertical", 1, {10, 10, 10, 20}, {{9, 10, 9, 20}, {11, 10, 11, 20}, {10, 10, 10, 20}}},
        {"horizontal at scale 2", 2, {10, 10, 30, 10}, {{10, 8, 30, 8}, {10, 12, 30, 12}, {10, 10, 30, 10}}},
        {"diagonal, same sign", 1, {0, 0, 5, 5}, {{0, -1, 6, 5}, {-1, 0, 5, 6}, {0, 0, 5, 5}}},
        {"diagonal, opposite signs", 1, {0, 5, 5, 0}, {{-1, 5, 5, -1}, {0, 6, 6, 0}, {0, 5, 5, 0}}},
        {"steep", 1, {0, 0, 3, 10}, {{-1, 0, 2, 10}, {1, 0, 4, 10}, {0, 0, 3, 10}}},
        {"shallow", 1, {0, 0, 10, 3}, {{0, -1, 10, 2}, {0, 1, 10, 4}, {0, 0, 10, 3}}},
        {"steep at scale 2", 2, {0, 0, 6, 20}, {{-2, 0, 4, 20}, {2, 0, 8, 20}, {0, 0, 6, 20}}},
        {"a point", 1, {7, 7, 7, 7}, {{6, 7, 6, 7}, {8, 7, 8, 7}, {7, 7, 7, 7}}},
        {"plain at scale 3", 3, {0, 0, 90, 30}, {{0, 0, 90, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = open(c.scale);
        h->boldLine(c.bold.x1, c.bold.y1, c.bold.x2, c.bold.y2);
        auto expected = open(c.scale);
        for (const Seg& s : c.pieces) expected->line(s.x1, s.y1, s.x2, s.y2);
        EXPECT_EQ(litPixels(*h), litPixels(*expected));
        // The position ends at the line's end: a point drawn from there.
        h->lineRel(0, 0);
        // The centre piece already lit this end, so the expected set does not grow.
        expected->line(c.bold.x2, c.bold.y2, c.bold.x2, c.bold.y2);
        EXPECT_EQ(litPixels(*h), litPixels(*expected));
    }
}

TEST_P(BoldLines, RelativeFormStartsAtThePosition) {
    auto h = open(1);
    h->moveTo(20, 20);
    h->boldLineRel(0, 10);
    // Starts at (20, 30), the centre line's end, not at the end of a side line.
    h->boldLineRel(10, 0);
    EXPECT_EQ(litPixels(*h), lines(1, {{19, 20, 19, 30}, {21, 20, 21, 30}, {20, 20, 20, 30},
                                       {20, 29, 30, 29}, {20, 31, 30, 31}, {20, 30, 30, 30}}));
}

TEST_P(BoldLines, SideLinesAreCutByTheWindowOneByOne) {
    auto h = open(1);
    h->setWindow(0, 0, 100, 100);
    h->boldLine(0, 10, 0, 20);  // on the left edge: the left side line is lost
    auto expected = open(1);
    expected->setWindow(0, 0, 100, 100);
    expected->line(1, 10, 1, 20);
    expected->line(0, 10, 0, 20);
    EXPECT_EQ(litPixels(*h), litPixels(*expected));
}

// On a dark screen, a pixel covered by two of the three lines would be inverted back to dark and
// drop out of the set.
TEST_P(BoldLines, InXorModeEveryPixelIsInvertedOnce) {
    const Seg cases[] = {{10, 10, 10, 40}, {10, 10, 60, 10}, {10, 10, 40, 40}, {10, 40, 40, 10}};
    for (const Seg& s : cases) {
        auto once = open(1);
        once->boldLine(s.x1, s.y1, s.x2, s.y2);
        auto inverted = open(1);
        inverted->xorMode();
        inverted->boldLine(s.x1, s.y1, s.x2, s.y2);
        EXPECT_EQ(litPixels(*inverted), litPixels(*once));
    }
}

GM_ON_EACH_BACKEND(BoldLines);

}  // namespace
