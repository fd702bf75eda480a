// Dot grids and point lists.
#include "tests/support/backends.h"
#include "tests/support/screen.h"

namespace {

using testing_support::litPixels;
using testing_support::PixelSet;

class Points : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        h = fresh();
        h->openDisplay(8);
        h->setWindow(0, 0, 100, 50);
    }
    static PixelSet dots(std::initializer_list<int> xs, std::initializer_list<int> ys) {
        PixelSet s;
        for (int y : ys)
            for (int x : xs) s.insert({x, y});
        return s;
    }
    std::unique_ptr<host::Host> h;
};

TEST_P(Points, GridsOverTheWindow) {
    h->grid(10);
    EXPECT_EQ(litPixels(*h), dots({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {0, 10, 20, 30, 40, 50}));
    testing_support::clearScreen(*h);
    h->gridOffset(10, 5, 0);
    EXPECT_EQ(litPixels(*h), dots({5, 15, 25, 35, 45, 55, 65, 75, 85, 95}, {0, 10, 20, 30, 40, 50}));
    testing_support::clearScreen(*h);
    h->setOrigin(7, 3);
    h->setScale(3);
    h->gridOffset(10, 0, 30);  // step 3; three rows, the first at 30 / 3 = 10
    EXPECT_EQ(litPixels(*h), dots({7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37}, {13, 16, 19}));
    testing_support::clearScreen(*h);
    h->gridOffset(10, 101, 0);  // offset beyond the window
    EXPECT_TRUE(litPixels(*h).empty());
}

TEST_P(Points, GridFollowsTheWriteMode) {
    h->grid(25);
    h->xorMode();
    h->grid(50);  // inverts the dots that the two grids share
    PixelSet expected = dots({0, 25, 50, 75, 100}, {0, 25, 50});
    for (auto shared : dots({0, 50, 100}, {0, 50})) expected.erase(shared);
    EXPECT_EQ(litPixels(*h), expected);
}

// Spacing 0 has no step and draws nothing; a spacing below the scale puts
// every dot on the first, which XOR mode inverts once per dot.
TEST_P(Points, DegenerateSpacings) {
    h->grid(0);
    h->gridOffset(0, 3, 3);
    EXPECT_TRUE(litPixels(*h).empty());
    h->setScale(4);
    h->grid(2);  // 51 x 26 dots, all at (0, 0)
    EXPECT_EQ(litPixels(*h), (PixelSet{{0, 0}}));
    testing_support::clearScreen(*h);
    h->xorMode();
    h->grid(2);  // an even number of dots: the pixel ends as it started
    EXPECT_TRUE(litPixels(*h).empty());
    h->setWindow(0, 0, 100, 52);
    h->grid(2);  // 51 x 27, odd
    EXPECT_EQ(litPixels(*h), (PixelSet{{0, 0}}));
    testing_support::clearScreen(*h);
    h->setOrigin(-1, 0);  // the one place of every dot is off the screen
    h->grid(2);
    h->orMode();
    h->gridOffset(3, 0, 0);
    EXPECT_TRUE(litPixels(*h).empty());
    h->setOrigin(719, 695);  // the screen's last pixel
    h->grid(3);
    EXPECT_EQ(litPixels(*h), (PixelSet{{719, 695}}));
}

// Dots off the device are dropped; a grid over the widest window still ends.
TEST_P(Points, DotsOffTheDeviceAreDropped) {
    h->setOrigin(700, 680);
    h->grid(10);
    EXPECT_EQ(litPixels(*h), dots({700, 710}, {680, 690}));
    testing_support::clearScreen(*h);
    h->setWindow(-16000, -16000, 16000, 16000);  // 32001 x 32001 dots
    h->setOrigin(-100, -100);
    h->grid(1);
    EXPECT_EQ(litPixels(*h).size(), 720u * 696u) << "every pixel of the screen is a dot";
}

TEST_P(Points, PointLists) {
    struct Case {
        const char* name;
        int count;
        std::vector<host::u16> words;
        PixelSet pixels;
    } cases[] = {
        {"count 0 draws the base", 0, {10, 10, 1, 0}, {{10, 10}}},
        {"negative count draws the base", -5, {10, 10, 1, 0}, {{10, 10}}},
        {"a zero record ends the list", 3, {10, 10, 0, 0, 5, 5}, {{10, 10}}},
        {"displacements from the base", 3, {10, 10, 1, 0, 0, 2}, {{10, 10}, {11, 10}, {10, 12}}},
        {"points outside the window are dropped", 3, {100, 50, 1, 0, 0xFFFF, 0}, {{100, 50}, {99, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::clearScreen(*h);
        h->moveTo(40, 40);
        h->pointList(c.count, h->putWords(c.words));
        h->lineRel(0, 0);  // the position is what it was
        PixelSet expected = c.pixels;
        expected.insert({40, 40});
        EXPECT_EQ(litPixels(*h), expected);
    }
}

// A list that reaches the end of its segment is read no further, whatever
// the count: the records at the start of the segment are never taken.
TEST_P(Points, ListIsReadOnlyWithinItsSegment) {
    host::Far block = h->alloc(0x20);
    const host::Far list{host::u16(block.seg - 0x0FFF), 0xFFF0};  // the same bytes, at offset FFF0h
    ASSERT_EQ(list.linear(), block.linear());
    const host::u16 words[] = {20, 20, 1, 1, 2, 2, 3, 3};
    for (int i = 0; i < 8; ++i) h->pc().poke16(list.linear() + 2 * i, words[i]);
    const host::u32 segmentStart = sim::linear(list.seg, 0);
    for (int i = 0; i < 16; ++i) h->pc().poke16(segmentStart + 2 * i, host::u16(i % 2 ? 7 : 9));
    h->pointList(1000, list);
    EXPECT_EQ(litPixels(*h), (PixelSet{{20, 20}, {21, 21}, {22, 22}, {23, 23}}));
}

GM_ON_EACH_BACKEND(Points);

}  // namespace
