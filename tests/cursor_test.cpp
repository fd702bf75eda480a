// The arrow cursor with its save-under, and the crosshair.
#include "tests/support/backends.h"
#include "tests/support/screen.h"

namespace {

using testing_support::displayMemory;
using testing_support::displayMismatch;
using Memory = std::vector<std::uint8_t>;

// The arrow's cell from the tip down: # a pixel set, o a pixel cleared,
// . a pixel kept.
constexpr const char* kArrow[15] = {
    "#o......", "##o.....", "###o....", "####o...", "#####o..",
    "######o.", "#######o", "####oooo", "##o##o..", "#oo##o..",
    "o..o##o.", "...o##o.", "....o##o", "....o##o", "....oooo",
};

class Cursor : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        h = fresh();
        h->openDisplay(4);
        h->setWindow(0, 0, 719, 695);
        testing_support::noiseScreen(*h);
        before = displayMemory(*h);
    }
    // The screen as it was, with the first rows of the arrow's cell at (x, y).
    Memory withArrow(int x, int y, int rows) const {
        Memory m = before;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 8; ++c)
                if (kArrow[r][c] != '.') testing_support::setPixelOf(m, x + c, y + r, kArrow[r][c] == '#');
        return m;
    }
    // The screen as it was, with the pixels of both arms inverted: the
    // vertical one at column x from y1 to y2, the horizontal one at row y
    // from x1 to x2.
    Memory withArms(Memory m, int x, int y1, int y2, int y, int x1, int x2) const {
        for (int v = y1; v <= y2; ++v) testing_support::setPixelOf(m, x, v, !testing_support::pixelOf(m, x, v));
        for (int u = x1; u <= x2; ++u) testing_support::setPixelOf(m, u, y, !testing_support::pixelOf(m, u, y));
        return m;
    }
    std::unique_ptr<host::Host> h;
    Memory before;
};

// At scale 1 with the origin and the window at (0, 0): the cut at the
// bottom, the fit tests at the right and bottom edges, and both byte cases.
TEST_P(Cursor, ArrowFitsTheScreen) {
    struct Case {
        const char* name;
        int x, y;
        int rows;  // 0: no arrow
    } cases[] = {
        {"aligned", 0, 0, 15},
        {"shifted by 4 (x 100)", 100, 50, 15},
        {"shifted by 7", 7, 13, 15},
        {"shifted by 1", 321, 400, 15},
        {"x 712: the last column that fits", 712, 100, 15},
        {"x 713: one column too far", 713, 100, 0},
        {"x 711, shifted: the cell ends at column 718", 711, 3, 15},
        {"y 680: all 15 rows", 40, 680, 15},
        {"y 681: cut to 14 rows", 41, 681, 14},
        {"y 694: one row", 40, 694, 1},
        {"y 695: none", 40, 695, 0},
        {"far corner of the screen", 712, 694, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->placeCursor(1, c.x, c.y);
        EXPECT_EQ(displayMismatch(*h, withArrow(c.x, c.y, c.rows)), "");
        h->placeCursor(0, 0, 0);
        EXPECT_EQ(displayMismatch(*h, before), "") << "taken away";
    }
}

// Only the low byte of show counts; a hidden cursor stays hidden.
TEST_P(Cursor, ShowIsAByte) {
    h->placeCursor(0x0100, 30, 30);
    EXPECT_EQ(displayMismatch(*h, before), "");
    h->placeCursor(0x0101, 30, 30);
    EXPECT_EQ(displayMismatch(*h, withArrow(30, 30, 15)), "");
}

TEST_P(Cursor, HidingWhileHiddenChangesNothing) {
    h->placeCursor(0, 30, 30);
    EXPECT_EQ(displayMismatch(*h, before), "");
    h->placeCursor(1, 30, 30);
    h->placeCursor(1, 713, 30);  // takes the first away; the second does not fit
    EXPECT_EQ(displayMismatch(*h, before), "");
    h->fillRect(0, 0, 719, 695);
    const Memory full = displayMemory(*h);
    h->placeCursor(0, 0, 0);
    EXPECT_EQ(displayMismatch(*h, full), "") << "no stale save-under put back";
}

TEST_P(Cursor, TwoPlacementsLeaveOneArrow) {
    h->placeCursor(1, 100, 100);
    h->placeCursor(1, 104, 105);  // overlapping the first
    EXPECT_EQ(displayMismatch(*h, withArrow(104, 105, 15)), "");
    h->placeCursor(1, 500, 600);
    EXPECT_EQ(displayMismatch(*h, withArrow(500, 600, 15)), "");
    h->placeCursor(0, 0, 0);
    EXPECT_EQ(displayMismatch(*h, before), "");
}

// The arrow is written by mask and shape whatever the write mode, and taken
// away from where it was drawn whatever the mapping has become since.
TEST_P(Cursor, ArrowIgnoresModeAndLaterMapping) {
    h->xorMode();
    h->placeCursor(1, 203, 77);
    EXPECT_EQ(displayMismatch(*h, withArrow(203, 77, 15)), "");
    h->setWindow(-500, -500, 0, 0);
    h->setOrigin(300, 300);
    h->setScale(3);
    h->placeCursor(0, 0, 0);
    EXPECT_EQ(displayMismatch(*h, before), "");
}

// The point is mapped by the window minimum, the scale and the origin; a
// point left of or above the window, or mapped off the screen, draws none.
TEST_P(Cursor, ArrowPointIsMapped) {
    struct Case {
        const char* name;
        int xMin, yMin, orgX, orgY, scale;
        int x, y;
        int devX, devY;  // -1: no arrow
    } cases[] = {
        {"window and origin", 100, 200, 10, 20, 1, 150, 230, 60, 50},
        {"left of the window", 100, 200, 10, 20, 1, 99, 230, -1, -1},
        {"above the window", 100, 200, 10, 20, 1, 150, 199, -1, -1},
        {"right of and below the window still fits", 0, 0, 0, 0, 1, 719 - 7, 680, 712, 680},
        {"scale 4 through the table", 0, 0, 0, 0, 4, 403, 813, 100, 203},
        {"scale 4 at the right edge", 0, 0, 0, 0, 4, 2851, 0, 712, 0},
        {"scale 4 one step too far", 0, 0, 0, 0, 4, 2852, 0, -1, -1},
        {"mapped left of the screen", 0, 0, -5, 0, 1, 2, 10, -1, -1},
        {"mapped above the screen", 0, 0, 0, -5, 1, 10, 2, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->setScale(c.scale);
        h->setWindow(c.xMin, c.yMin, c.xMin + 100, c.yMin + 100);
        h->setOrigin(c.orgX, c.orgY);
        h->placeCursor(1, c.x, c.y);
        EXPECT_EQ(displayMismatch(*h, c.devX < 0 ? before : withArrow(c.devX, c.devY, 15)), "");
        h->placeCursor(0, 0, 0);
        ASSERT_EQ(displayMismatch(*h, before), "");
    }
}

// A scale beyond the table that was allocated, and no table at all: the
// arrow stands where the division puts it.
TEST_P(Cursor, ArrowBeyondTheScaleTable) {
    h->setScale(9);  // the table holds 2888 offsets, filled for scale 9
    h->setWindow(0, 0, 32767, 32767);
    h->placeCursor(1, 9 * 400 + 8, 9 * 650);  // offsets 3608 and 5850
    EXPECT_EQ(displayMismatch(*h, withArrow(400, 650, 15)), "");
    h->placeCursor(0, 0, 0);
    EXPECT_EQ(displayMismatch(*h, before), "");

    auto bare = fresh();
    bare->openDisplay(1);  // scale 1 only: no table
    bare->setScale(5);
    bare->setWindow(0, 0, 32767, 32767);
    bare->placeCursor(1, 5 * 64, 5 * 10 + 4);
    testing_support::PixelSet expected;
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 8; ++c)
            if (kArrow[r][c] == '#') expected.insert({64 + c, 10 + r});
    EXPECT_EQ(testing_support::litPixels(*bare), expected);
}

TEST_P(Cursor, CrosshairInvertsTwoArms) {
    h->setCursorStyle(1, 10);
    h->placeCursor(1, 50, 50);
    const Memory shown = withArms(before, 50, 40, 60, 50, 40, 60);
    EXPECT_EQ(testing_support::pixelOf(shown, 50, 50), testing_support::pixelOf(before, 50, 50))
        << "the centre is inverted twice";
    EXPECT_EQ(displayMismatch(*h, shown), "");
    h->placeCursor(1, 300, 200);
    EXPECT_EQ(displayMismatch(*h, withArms(before, 300, 190, 210, 200, 290, 310)), "");
    h->placeCursor(0, 0, 0);
    EXPECT_EQ(displayMismatch(*h, before), "");
    h->xorMode();
    h->placeCursor(1, 50, 50);
    EXPECT_EQ(displayMismatch(*h, shown), "") << "the same in XOR mode";
}

// The arms are clipped to the window and mapped; sizes of 0 and below draw
// nothing.
TEST_P(Cursor, CrosshairThroughTheWindow) {
    h->setCursorStyle(1, 10);
    h->setWindow(45, 0, 719, 55);
    h->placeCursor(1, 50, 50);
    EXPECT_EQ(displayMismatch(*h, withArms(before, 5, 40, 55, 50, 0, 15)), "");
    h->placeCursor(0, 0, 0);
    h->setWindow(0, 0, 2879, 2783);
    h->setScale(4);
    h->placeCursor(1, 400, 400);  // arms of 10 reduced to 2 or 3 pixels
    EXPECT_EQ(displayMismatch(*h, withArms(before, 100, 97, 102, 100, 97, 102)), "");
    h->placeCursor(0, 0, 0);
    EXPECT_EQ(displayMismatch(*h, before), "");
    for (int size : {0, -3}) {
        SCOPED_TRACE(size);
        h->setCursorStyle(1, size);
        h->placeCursor(1, 400, 400);
        EXPECT_EQ(displayMismatch(*h, before), "");
    }
}

// Taking the crosshair away inverts the arms at the remembered world point
// under the mapping in force then.
TEST_P(Cursor, CrosshairTakenAwayUnderANewMapping) {
    h->setCursorStyle(1, 10);
    h->placeCursor(1, 50, 50);
    h->setOrigin(100, 0);
    h->placeCursor(0, 0, 0);
    EXPECT_EQ(displayMismatch(*h, withArms(withArms(before, 50, 40, 60, 50, 40, 60), 150, 40, 60, 50, 140, 160)), "");
}

TEST_P(Cursor, StyleChangeTakesTheCursorAway) {
    h->placeCursor(1, 100, 100);
    h->setCursorStyle(1, 5);
    EXPECT_EQ(displayMismatch(*h, before), "") << "the arrow's pixels restored";
    h->placeCursor(0, 0, 0);
    EXPECT_EQ(displayMismatch(*h, before), "") << "no cursor left to take away";
    h->placeCursor(1, 100, 100);
    EXPECT_EQ(displayMismatch(*h, withArms(before, 100, 95, 105, 100, 95, 105)), "");
    h->setCursorStyle(0, 5);  // taken away with the old style and size
    EXPECT_EQ(displayMismatch(*h, before), "");
    h->placeCursor(1, 100, 100);
    EXPECT_EQ(displayMismatch(*h, withArrow(100, 100, 15)), "");
}

// Any nonzero style byte is the crosshair; only the low byte counts.
TEST_P(Cursor, StyleIsAByte) {
    h->setCursorStyle(0x0100, 4);
    h->placeCursor(1, 100, 100);
    EXPECT_EQ(displayMismatch(*h, withArrow(100, 100, 15)), "");
    h->setCursorStyle(0x80, 4);
    h->placeCursor(1, 100, 100);
    EXPECT_EQ(displayMismatch(*h, withArms(before, 100, 96, 104, 100, 96, 104)), "");
}

GM_ON_EACH_BACKEND(Cursor);

}  // namespace
