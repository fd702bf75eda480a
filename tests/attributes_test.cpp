// Colour, extent, and the one level of saved state.
#include "tests/support/backends.h"
#include "tests/support/screen.h"

namespace {

using testing_support::litPixels;
using testing_support::PixelSet;

class Attributes : public testing_support::OnEachBackend {};

TEST_P(Attributes, AfterLoad) {
    auto h = fresh();
    EXPECT_EQ(h->getColor(), 15);
    host::i16 x = 0, y = 0;
    // The extent is the last column and row, not the size: the device has 720 by 696 pixels.
    h->getExtent(x, y);
    EXPECT_EQ(x, 719);
    EXPECT_EQ(y, 695);
}

TEST_P(Attributes, SetColorMapsAndIgnores) {
    // Each mapped argument starts from the opposite colour, so an ignored call cannot pass for a
    // mapped one; 16 must leave either colour alone. Only the low byte counts: 0x0105 acts as 5,
    // 0xFF00 as 0.
    struct Case {
        host::u16 argument;
        host::u8 before, after;
    } cases[] = {{0, 15, 0}, {9, 0, 15}, {15, 0, 15}, {16, 0, 0}, {16, 15, 15}, {0x0105, 0, 15}, {0xFF00, 15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("SetColor " + std::to_string(c.argument));
        auto h = fresh();
        h->setColor(c.before);
        h->setColor(c.argument);
        EXPECT_EQ(h->getColor(), c.after);
    }
}

TEST_P(Attributes, PopBeforeAnyPushGivesTheLoadState) {
    auto h = fresh();
    // Every attribute is moved off its load value first, so a pop that did nothing would fail.
    h->openDisplay(4);
    h->setColor(0);
    h->setScale(3);
    h->setWindow(0, 0, 719, 695);
    h->setOrigin(100, 100);
    h->moveTo(50, 50);
    h->popState();
    EXPECT_EQ(h->getColor(), 15);
    EXPECT_EQ(h->getScale(), 1);
    h->lineRel(0, 0);   // position (0, 0) in window (0, 0, 0, 0), origin (0, 0)
    h->line(1, 1, 9, 9);  // outside that window
    EXPECT_EQ(litPixels(*h), (PixelSet{{0, 0}}));
}

TEST_P(Attributes, SecondPushWinsAndPopRepeats) {
    auto h = fresh();
    h->openDisplay(1);
    h->setColor(0);
    h->setWindow(0, 0, 10, 10);
    h->pushState();
    h->setColor(15);
    h->setWindow(0, 0, 719, 695);
    h->setOrigin(20, 30);
    h->moveTo(5, 6);
    h->pushState();
    h->setColor(0);
    h->setWindow(0, 0, 1, 1);
    h->setOrigin(0, 0);
    h->moveTo(0, 0);
    // The second pass shows that a pop does not use up the saved state. The pixels are position
    // (5, 6) and point (600, 500), each shifted by the origin (20, 30).
    for (int pop = 0; pop < 2; ++pop) {
        SCOPED_TRACE("pop " + std::to_string(pop + 1));
        testing_support::clearScreen(*h);
        h->popState();
        EXPECT_EQ(h->getColor(), 15);
        h->lineRel(0, 0);
        h->line(600, 500, 600, 500);
        EXPECT_EQ(litPixels(*h), (PixelSet{{25, 36}, {620, 530}})) << "position, window and origin of the second push";
    }
}

TEST_P(Attributes, PopRestoresTheScaleByItsRules) {
    auto h = fresh();
    h->openDisplay(8);
    h->setScale(3);
    h->pushState();
    h->setScale(1);
    // Mark the table: a pop to the scale it holds must not rebuild it.
    host::u16 wb = h->getWorkBuffer().seg;
    host::u32 table = 0;
    // The driver's block that is not the WorkBuffer is taken to be the table.
    for (const auto& b : h->pc().dosBlocks())
        if (b.owner == sim::Machine::kDriverOwner && b.segment != wb) table = sim::linear(b.segment, 0);
    ASSERT_NE(table, 0u);
    // Entry 7 is the word at byte 14; a rebuild for 3 would overwrite the mark with 7 / 3 = 2.
    h->pc().poke16(table + 2 * 7, 0x4242);
    h->popState();
    EXPECT_EQ(h->getScale(), 3);
    EXPECT_EQ(h->pc().read16(table + 2 * 7), 0x4242);
    // Scale 5 refills the table (7 / 5 = 1, 2159 / 5 = 431), so this pop has to build it for 3
    // again.
    h->setScale(5);
    h->popState();
    EXPECT_EQ(h->getScale(), 3);
    EXPECT_EQ(h->pc().read16(table + 2 * 7), 2) << "rebuilt for 3";
    EXPECT_EQ(h->pc().read16(table + 2 * 2159), 719);
}

GM_ON_EACH_BACKEND(Attributes);

}  // namespace
