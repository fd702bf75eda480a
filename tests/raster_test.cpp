// The device line and the dashed line, pixel by pixel, in both write modes.
// With the window at the device (0 ... 719, 0 ... 695), origin 0 and scale
// 1, Line and DashLine hand their ends to the raster unchanged.
#include <algorithm>
#include <cstdlib>

#include "tests/support/backends.h"
#include "tests/support/screen.h"

namespace {

using testing_support::PixelSet;

class Raster : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        h = fresh();
        h->openDisplay(1);
        h->setWindow(0, 0, 719, 695);
    }
    std::unique_ptr<host::Host> h;
};

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    PixelSet pixels;
};

const LineCase kLines[] = {
    {"one byte span", 3, 5, 5, 5, {{3, 5}, {4, 5}, {5, 5}}},
    {"shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    {"tie stays on the left row", 0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
    {"rising tie", 0, 1, 2, 0, {{0, 1}, {1, 1}, {2, 0}}},
    {"rising tie reversed", 2, 0, 0, 1, {{0, 1}, {1, 1}, {2, 0}}},
    {"steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
    {"steep reversed", 1, 3, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
    {"diagonal down-left", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
    {"diagonal up-right", 0, 3, 3, 0, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
    {"long shallow", 10, 0, 0, 4,
     {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {4, 2}, {5, 2}, {6, 2}, {7, 1}, {8, 1}, {9, 0}, {10, 0}}},
    {"diagonal across bytes", 6, 10, 10, 14, {{6, 10}, {7, 11}, {8, 12}, {9, 13}, {10, 14}}},
    {"vertical over banks", 9, 1, 9, 6, {{9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}, {9, 6}}},
};

TEST_P(Raster, LinePixels) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        testing_support::clearScreen(*h);
        h->line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(testing_support::litPixels(*h), c.pixels);
    }
}

TEST_P(Raster, FullRowSetsEveryByte) {
    h->line(0, 0, 719, 0);
    const std::uint8_t* bank0 = h->pc().adapter().vram();
    for (int i = 0; i < 90; ++i) EXPECT_EQ(bank0[i], 0xFF) << "byte " << i;
    EXPECT_EQ(bank0[90], 0);
}

const LineCase kDashes[] = {
    {"horizontal", 0, 0, 9, 0, {{0, 0}, {1, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}}},
    {"horizontal reversed", 9, 0, 0, 0, {{0, 0}, {1, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}}},
    {"vertical", 0, 0, 0, 6, {{0, 0}, {0, 1}, {0, 4}, {0, 5}}},
    {"diagonal", 0, 0, 5, 5, {{0, 0}, {1, 1}, {4, 4}, {5, 5}}},
    {"steep from the upper end", 1, 7, 0, 0, {{0, 0}, {0, 1}, {1, 4}, {1, 5}}},
};

TEST_P(Raster, DashedLinePixels) {
    for (const LineCase& c : kDashes) {
        SCOPED_TRACE(c.name);
        testing_support::clearScreen(*h);
        h->dashLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(testing_support::litPixels(*h), c.pixels);
    }
}

TEST_P(Raster, XorTwiceRestoresOrTwiceChangesNothing) {
    const LineCase all[] = {{"general", 10, 20, 300, 200, {}}, {"steep", 5, 5, 40, 600, {}},
                            {"span", 3, 9, 700, 9, {}},       {"column", 12, 0, 12, 695, {}},
                            {"diagonal", 0, 100, 200, 300, {}}};
    h->line(0, 0, 719, 695);  // something under the lines
    auto before = testing_support::displayMemory(*h);
    h->xorMode();
    for (const LineCase& c : all) {
        SCOPED_TRACE(c.name);
        h->line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_NE(testing_support::displayMemory(*h), before);
        h->line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(testing_support::displayMemory(*h), before);
        h->dashLine(c.x1, c.y1, c.x2, c.y2);
        h->dashLine(c.x2, c.y2, c.x1, c.y1);
        EXPECT_EQ(testing_support::displayMemory(*h), before);
    }
    h->orMode();
    h->line(10, 20, 300, 200);
    auto once = testing_support::displayMemory(*h);
    h->line(10, 20, 300, 200);
    EXPECT_EQ(testing_support::displayMemory(*h), once);
}

TEST_P(Raster, XorSpansLeaveTheirDifference) {
    h->xorMode();
    h->line(5, 7, 100, 7);
    h->line(0, 7, 50, 7);
    PixelSet expected;
    for (int x = 0; x <= 4; ++x) expected.insert({x, 7});
    for (int x = 51; x <= 100; ++x) expected.insert({x, 7});
    EXPECT_EQ(testing_support::litPixels(*h), expected);
}

TEST_P(Raster, XorModeIsSetNotToggled) {
    h->xorMode();
    h->xorMode();
    h->line(4, 4, 4, 4);
    h->line(4, 4, 4, 4);
    EXPECT_TRUE(testing_support::litPixels(*h).empty());
    EXPECT_TRUE(h->pc().interruptsEnabled());
    h->pc().setInterruptsEnabled(false);
    h->orMode();
    EXPECT_TRUE(h->pc().interruptsEnabled()) << "the mode switch enables interrupts on return";
}

TEST_P(Raster, OpenDisplaySelectsOrMode) {
    h->xorMode();
    h->openDisplay(1);
    h->line(4, 4, 4, 4);
    h->line(4, 4, 4, 4);
    EXPECT_EQ(testing_support::litPixels(*h), (PixelSet{{4, 4}}));
}

// Lines that run off the screen (a window mapped partly outside the device)
// draw exactly their on-screen pixels: the same pixels as the line moved
// wholly onto the screen, moved back. The host's guard fails any call that
// writes outside display memory.
TEST_P(Raster, OffScreenPartsAreSkipped) {
    const LineCase cases[] = {
        {"diagonal from above the top left", -100, -100, 200, 200, {}},
        {"span from left of the screen", -100, 50, 200, 50, {}},
        {"column from above the screen", 50, -100, 50, 200, {}},
        {"steep across the top", -20, -60, 30, 100, {}},
        {"shallow across the right edge", 650, 10, 790, 60, {}},
        {"shallow across the bottom", 100, 650, 400, 760, {}},
    };
    for (const LineCase& c : cases) {
        for (bool dashed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dashed ? ", dashed" : ""));
            // Moved onto the screen: origin shifted so that every end is inside.
            const int sx = c.x1 < 0 || c.x2 < 0 ? 100 : (c.x1 > 719 || c.x2 > 719 ? -100 : 0);
            const int sy = c.y1 < 0 || c.y2 < 0 ? 100 : (c.y1 > 695 || c.y2 > 695 ? -100 : 0);
            // World = device + 200 in a window that spans every end.
            h->setWindow(-200, -200, 1000, 1000);
            testing_support::clearScreen(*h);
            h->setOrigin(-200 + sx, -200 + sy);
            dashed ? h->dashLine(c.x1, c.y1, c.x2, c.y2) : h->line(c.x1, c.y1, c.x2, c.y2);
            PixelSet expected;
            for (auto [x, y] : testing_support::litPixels(*h))
                if (x - sx >= 0 && x - sx <= 719 && y - sy >= 0 && y - sy <= 695) expected.insert({x - sx, y - sy});
            ASSERT_FALSE(expected.empty());

            testing_support::clearScreen(*h);
            h->setOrigin(-200, -200);
            dashed ? h->dashLine(c.x1, c.y1, c.x2, c.y2) : h->line(c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(testing_support::litPixels(*h), expected);
            auto vram = testing_support::displayMemory(*h);
            for (unsigned off = 174 * 90; off < 0x8000; ++off)
                ASSERT_EQ(vram[off] | vram[0x8000 + off] | vram[0x10000 + off] | vram[0x18000 + off], 0)
                    << "a row below the screen was written";
        }
    }
}

// The pixels a plain Bresenham walk over the whole line puts on the screen:
// from the left end when mostly horizontal (dashed: also when diagonal),
// else from the upper end; the minor axis moves when the decision value is
// positive; a dashed walk lights two pixels of every four.
PixelSet walkedPixels(int x1, int y1, int x2, int y2, bool dashed) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool columns = dx > dy || (dashed && dx == dy);
    if (columns ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int major = columns ? dx : dy, minor = columns ? dy : dx;
    const int s = columns ? (y2 > y1 ? 1 : -1) : (x2 > x1 ? 1 : -1);
    PixelSet lit;
    int x = x1, y = y1, e = 2 * minor - major;
    for (int k = 0; k <= major; ++k) {
        if ((!dashed || (k & 3) < 2) && x >= 0 && x <= 719 && y >= 0 && y <= 695) lit.insert({x, y});
        (columns ? x : y) += 1;
        if (e > 0) {
            (columns ? y : x) += s;
            e += 2 * minor - 2 * major;
        } else {
            e += 2 * minor;
        }
    }
    return lit;
}

// Lines whose ends lie thousands of pixels off the screen (each axis within
// the 32767 that world coordinates span) draw the pixels of the whole walk
// that fall on it, although only that part is walked.
TEST_P(Raster, FarOffScreenLinesDrawWhatTheWholeWalkWould) {
    struct FarLine {
        const char* name;
        int x1, y1, x2, y2;
    };
    const FarLine lines[] = {
        {"shallow through the middle", 360 - 14800, 348 - 11600, 360 + 14800, 348 + 11600},
        {"shallow rising", -15000, 10348, 15000, -9652},
        {"steep through the middle", 360 - 4000, 348 - 15000, 360 + 4000, 348 + 15000},
        {"steep leaning left", 15719, -16000, -14281, 15000},
        {"nearly horizontal", -16000, 300, 16000, 340},
        {"nearly vertical", 500, -16000, 470, 16000},
        {"start on the screen", 100, 100, 32000, 7000},
        {"end on the screen", -31000, -29000, 700, 690},
        {"passing above the screen", -16000, -1000, 16000, -2},
        {"passing the right edge", 700, -16000, 760, 16000},
        {"crossing one corner", -1000, 680, 20, 32000},
        // The decision value is zero where these enter: the row (column)
        // must not move there yet.
        {"a tie at the left edge", -500, 300, 500, 301},
        {"a tie at the top edge", 200, -500, 201, 500},
        // Entering the screen part-way through a dash (the walk's step there
        // is 4n + 1, 4n + 2 or 4n + 3), and through a corner only.
        {"shallow entering one step into a dash", -15001, 300, 15000, 340},
        {"the same given from its right end", 15000, 340, -15001, 300},
        {"steep entering two steps into a dash", 200, -15002, 230, 15000},
        {"45 degrees through the lower left corner", -10003, -9313, 9000, 9690},
        {"steep through the upper right corner", -5535, -10001, 10715, 16000},
        {"shallow through the lower right corner", -11294, 4697, 9715, -2306},
    };
    // Device = world - window corner + origin: device and world coincide.
    h->setWindow(-32768, -32768, 32767, 32767);
    h->setOrigin(-32768, -32768);
    for (const FarLine& c : lines) {
        for (bool dashed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dashed ? ", dashed" : ""));
            testing_support::clearScreen(*h);
            dashed ? h->dashLine(c.x1, c.y1, c.x2, c.y2) : h->line(c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(testing_support::litPixels(*h), walkedPixels(c.x1, c.y1, c.x2, c.y2, dashed));
        }
    }
}

GM_ON_EACH_BACKEND(Raster);

}  // namespace
