// Cleared, filled and inverted rectangles and their byte masks.
#include <cstring>

#include "tests/support/backends.h"
#include "tests/support/screen.h"

namespace {

using testing_support::litPixels;
using testing_support::PixelSet;

// Draws rectangles through the host on each back end and compares display memory, or the set of
// lit pixels, with values worked out by hand. SetUp opens the display and makes the window cover
// the whole device, so world and device coordinates agree until a test changes window, origin or
// scale. Both corners belong to a rectangle. Tests that need to see clearing or inverting call
// pattern first and keep a copy of display memory to compare with.
class Rectangles : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        h = fresh();
        h->openDisplay(4);
        h->setWindow(0, 0, 719, 695);
    }
    // A pattern under the rectangles, so that clearing and inverting show.
    void pattern() {
        // Every third row and every fifth column are lit, which leaves dark pixels between them,
        // so both directions of a change are visible.
        for (int y = 0; y < 696; y += 3) h->line(0, y, 719, y);
        for (int x = 0; x < 720; x += 5) h->line(x, 0, x, 695);
    }
    // Points into live display memory, so it shows later drawing without being fetched again.
    const std::uint8_t* row0() { return h->pc().adapter().vram(); }
    std::unique_ptr<host::Host> h;
};

TEST_P(Rectangles, ByteMasksOfOneRow) {
    struct Case {
        const char* name;
        int x1, x2;
        // For 3 to 12, byte 0 keeps pixels 3 to 7 (0x1F) and byte 1 pixels 8 to 12 (0xF8).
        std::vector<std::uint8_t> bytes;  // bytes 0, 1, 2, 3 of row 0
    } cases[] = {
        {"two masked ends", 3, 12, {0x1F, 0xF8, 0x00, 0x00}},
        {"within one byte", 2, 5, {0x3C, 0x00, 0x00, 0x00}},
        {"aligned start, full last byte", 8, 23, {0x00, 0xFF, 0xFF, 0x00}},
        {"aligned one byte", 16, 23, {0x00, 0x00, 0xFF, 0x00}},
        {"masked ends around whole bytes", 7, 25, {0x01, 0xFF, 0xFF, 0xC0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::clearScreen(*h);
        h->fillRect(c.x1, 0, c.x2, 0);
        EXPECT_EQ(std::vector<std::uint8_t>(row0(), row0() + 4), c.bytes);
        // Lights the first 32 pixels directly, so that the clear must leave the exact complement
        // of the fill's bytes.
        std::memset(h->pc().adapter().vram(), 0xFF, 4);
        h->clearRect(c.x1, 0, c.x2, 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(row0()[i], std::uint8_t(~c.bytes[i])) << "cleared byte " << i;
    }
}

TEST_P(Rectangles, ReversedCornersDrawNothing) {
    pattern();
    auto before = testing_support::displayMemory(*h);
    // Reversed in x, then in y, then by a single column: 30 to 29 is already empty.
    h->clearRect(10, 10, 5, 20);
    h->fillRect(10, 20, 20, 10);
    h->invertRect(30, 30, 29, 30);
    EXPECT_EQ(testing_support::displayMemory(*h), before);
}

TEST_P(Rectangles, ClampedToTheWindow) {
    h->setWindow(100, 200, 300, 250);
    // The window's corner (100, 200) lands on (10, 20), so its 201 x 51 units cover x 10 to 210
    // and y 20 to 70.
    h->setOrigin(10, 20);
    h->fillRect(-1000, -1000, 1000, 1000);
    PixelSet expected;
    for (int y = 20; y <= 70; ++y)
        for (int x = 10; x <= 210; ++x) expected.insert({x, y});
    EXPECT_EQ(litPixels(*h), expected);
    h->fillRect(301, 0, 400, 1000);  // wholly right of the window
    h->fillRect(0, 0, 1000, 199);    // wholly above it
    EXPECT_EQ(litPixels(*h), expected);
}

TEST_P(Rectangles, InvertTwiceRestoresAndIgnoresTheMode) {
    pattern();
    auto before = testing_support::displayMemory(*h);
    h->invertRect(3, 5, 300, 401);
    auto inverted = testing_support::displayMemory(*h);
    EXPECT_NE(inverted, before);
    h->invertRect(3, 5, 300, 401);
    EXPECT_EQ(testing_support::displayMemory(*h), before);
    h->xorMode();
    h->invertRect(3, 5, 300, 401);
    EXPECT_EQ(testing_support::displayMemory(*h), inverted) << "XOR mode inverts the same";
    // Puts the pattern back, so the clear below has lit pixels to remove.
    h->invertRect(3, 5, 300, 401);
    // The bottom edge 700 lies below the window and is cut to 695, where the loop ends.
    h->clearRect(7, 9, 33, 700);  // clears in XOR mode too
    for (int y = 9; y <= 695; ++y)
        for (int x = 7; x <= 33; ++x) ASSERT_FALSE(h->pixel(x, y)) << x << "," << y;
}

TEST_P(Rectangles, FillFollowsTheWriteMode) {
    pattern();
    auto before = testing_support::displayMemory(*h);
    h->xorMode();
    for (auto [x1, x2] : {std::pair{20, 220}, std::pair{41, 41}}) {  // wide, and one column
        SCOPED_TRACE(x1 == x2 ? "one column" : "wide");
        h->fillRect(x1, 30, x2, 90);
        for (int y = 30; y <= 90; ++y)
            for (int x = x1; x <= x2; ++x) {
                // Byte offset of row y: bit 0 of y adds 0x8000, bit 1 adds 0x10000, and each group
                // of four rows takes 90 bytes. Row 30 gives 90 * 7 + 0x10000. The saved copy is
                // read because h->pixel knows just the current state.
                const unsigned row = 0x8000 * (y & 1) + 90 * (y >> 2) + ((y & 2) ? 0x10000 : 0);
                const bool was = before[row + x / 8] & (0x80 >> (x % 8));
                ASSERT_EQ(h->pixel(x, y), !was) << x << "," << y;
            }
        h->fillRect(x1, 30, x2, 90);
        EXPECT_EQ(testing_support::displayMemory(*h), before);
    }
    h->orMode();
    // In OR mode the pattern underneath must not matter: the 90 bytes of each row end up full.
    h->fillRect(0, 0, 719, 695);
    auto all = testing_support::displayMemory(*h);
    for (int y = 0; y < 696; ++y)
        for (int b = 0; b < 90; ++b)
            ASSERT_EQ(all[0x8000 * (y & 1) + 90 * (y >> 2) + ((y & 2) ? 0x10000 : 0) + b], 0xFF);
}

TEST_P(Rectangles, ScaleFourMakesOneColumn) {
    h->setScale(4);
    // The window grows with the scale, 720 * 4 - 1 by 696 * 4 - 1, to cover the device again.
    h->setWindow(0, 0, 2879, 2783);
    // Divided by 4, x 0 to 3 falls on column 0 and y 0 to 40 on rows 0 to 10.
    h->fillRect(0, 0, 3, 40);
    PixelSet expected;
    for (int y = 0; y <= 10; ++y) expected.insert({0, y});
    EXPECT_EQ(litPixels(*h), expected);
}

TEST_P(Rectangles, PartsOffTheDeviceAreSkipped) {
    h->setWindow(0, 0, 2000, 2000);
    h->setOrigin(600, 650);
    h->fillRect(0, 0, 500, 500);
    // Lands on x 650 to 660, y 670 to 680, inside the fill, and so cuts a hole in it.
    h->invertRect(50, 20, 60, 30);
    h->setOrigin(-300, -300);
    // Reaches device (10, 10) at most, which is dark already, so the expected picture does not
    // change.
    h->clearRect(0, 0, 310, 310);
    PixelSet expected;
    for (int y = 650; y <= 695; ++y)
        for (int x = 600; x <= 719; ++x)
            if (!(x >= 650 && x <= 660 && y >= 670 && y <= 680)) expected.insert({x, y});
    EXPECT_EQ(litPixels(*h), expected);
}

GM_ON_EACH_BACKEND(Rectangles);

}  // namespace
