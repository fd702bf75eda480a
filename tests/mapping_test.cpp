// The scale, its table and the world-to-device rule.
#include "tests/support/backends.h"
#include "tests/support/screen.h"

namespace {

using testing_support::litPixels;
using testing_support::PixelSet;

class Mapping : public testing_support::OnEachBackend {
protected:
    // The ScaleTable's block: the driver block that is not the WorkBuffer.
    static sim::Machine::Block table(host::Host& h) {
        host::u16 wb = h.getWorkBuffer().seg;
        for (const auto& b : h.pc().dosBlocks())
            if (b.owner == sim::Machine::kDriverOwner && b.segment != wb) return b;
        ADD_FAILURE() << "no ScaleTable";
        return {};
    }
    static host::u16 entry(host::Host& h, host::u32 i) {
        return h.pc().read16(sim::linear(table(h).segment, 0) + 2 * i);
    }
};

TEST_P(Mapping, ScaleOneLeavesTheTable) {
    auto h = fresh();
    h->openDisplay(4);
    EXPECT_EQ(h->setScale(3), 3);
    EXPECT_EQ(h->setScale(1), 1);
    EXPECT_EQ(h->getScale(), 1);
    EXPECT_EQ(entry(*h, 5), 1) << "still the table for 3";
}

TEST_P(Mapping, TableContentAndLength) {
    struct Case {
        host::u16 scale;
        host::u32 values;  // device offsets the table holds
    } cases[] = {{2, 720}, {3, 720}, {45, 720}, {46, 712}, {100, 327}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        auto h = fresh();
        h->openDisplay(100);
        EXPECT_EQ(h->setScale(c.scale), c.scale);
        const host::u32 length = c.values * c.scale;
        for (host::u32 i : {host::u32(0), host::u32(c.scale - 1), host::u32(c.scale), length / 2, length - 1})
            EXPECT_EQ(entry(*h, i), i / c.scale) << "entry " << i;
        if (length < 32767) {
            EXPECT_EQ(entry(*h, length), length) << "entries past the length keep what they held";
        }
    }
}

TEST_P(Mapping, SameScaleAgainDoesNotRebuild) {
    auto h = fresh();
    h->openDisplay(4);
    h->setScale(3);
    const host::u32 at = sim::linear(table(*h).segment, 0) + 2 * 10;
    h->pc().poke16(at, 0x7777);
    h->setScale(1);
    EXPECT_EQ(h->setScale(3), 3);
    EXPECT_EQ(h->pc().read16(at), 0x7777);
    h->setScale(2);
    EXPECT_EQ(h->pc().read16(at), 5) << "a new scale rebuilds";
}

TEST_P(Mapping, WindowOriginAndScaleMapPoints) {
    auto h = fresh();
    h->openDisplay(4);
    h->setWindow(100, 0, 500, 300);
    h->setOrigin(10, 20);
    h->setScale(4);
    for (int x = 100; x <= 104; ++x) h->line(x, 0, x, 0);
    EXPECT_EQ(litPixels(*h), (PixelSet{{10, 20}, {11, 20}}));
    testing_support::clearScreen(*h);
    h->setScale(1);
    h->line(100, 5, 101, 5);
    EXPECT_EQ(litPixels(*h), (PixelSet{{10, 25}, {11, 25}}));
}

// A scale the table was not allocated for, or no table at all: only what
// fits is written, and offsets past it are divided, so the picture is the
// one a large enough table gives.
TEST_P(Mapping, ScaleBeyondTheTableStaysInsideAndDrawsRight) {
    struct Case {
        const char* name;
        host::u16 maxScale;
    } cases[] = {{"table for 2", 2}, {"no table", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = fresh();
        h->openDisplay(c.maxScale);
        auto before = h->pc().dosBlocks();
        EXPECT_EQ(h->setScale(5), 5);  // the guard fails the call on a write outside
        h->setWindow(0, 0, 3599, 3479);
        h->line(0, 0, 3599, 3479);
        h->line(3000, 100, 3500, 100);
        auto ref = fresh();
        ref->openDisplay(5);
        ref->setScale(5);
        ref->setWindow(0, 0, 3599, 3479);
        ref->line(0, 0, 3599, 3479);
        ref->line(3000, 100, 3500, 100);
        EXPECT_EQ(litPixels(*h), litPixels(*ref));
        EXPECT_EQ(h->pc().dosBlocks().size(), before.size()) << "no control block overwritten";
    }
}

// A table for scale 2 holds 1448 entries (181 paragraphs); scale 5 fills
// them all, and offsets from 1448 on are divided. Entry 1448 would be the
// control block after the table.
TEST_P(Mapping, OffsetsAtTheTablesFilledLengthAreDivided) {
    auto h = fresh();
    h->openDisplay(2);
    EXPECT_EQ(h->setScale(5), 5);
    h->setWindow(0, 0, 3599, 3599);
    struct Case {
        host::i16 x, y;
        testing_support::Pixel lit;
    } cases[] = {
        {1447, 10, {289, 2}}, {1448, 10, {289, 2}}, {1449, 10, {289, 2}},
        {10, 1447, {2, 289}}, {10, 1448, {2, 289}}, {1450, 1448, {290, 289}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        testing_support::clearScreen(*h);
        h->line(c.x, c.y, c.x, c.y);
        EXPECT_EQ(litPixels(*h), PixelSet{c.lit});
    }
}

TEST_P(Mapping, ScaleZeroIsIgnored) {
    auto h = fresh();
    h->openDisplay(4);
    h->setScale(3);
    EXPECT_EQ(h->setScale(0), 3);
    EXPECT_EQ(h->getScale(), 3);
    h->setWindow(0, 0, 719, 695);
    h->line(6, 6, 6, 6);
    EXPECT_EQ(litPixels(*h), (PixelSet{{2, 2}}));
}

TEST_P(Mapping, FreeingTheTableKeepsTheScaleWorking) {
    auto h = fresh();
    h->openDisplay(4);
    h->setScale(4);
    h->freeTables();
    h->setWindow(0, 0, 719, 695);
    h->line(8, 8, 8, 8);  // the table is gone: the offset is divided
    EXPECT_EQ(litPixels(*h), (PixelSet{{2, 2}}));
}

GM_ON_EACH_BACKEND(Mapping);

}  // namespace
