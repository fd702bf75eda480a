// Opening and closing the display, and the driver's two memory blocks.
#include "tests/support/backends.h"
#include "tests/support/screen.h"
#include "tests/support/trace_text.h"

namespace {

using testing_support::traceLines;

// Opens and closes the display on a fresh host for each case, on each backend, and judges the
// driver by what it leaves behind: its blocks in the DOS arena, the adapter's mode register, the
// trace of DOS calls and port writes, and the pixels drawn afterwards. The two helpers filter the
// arena by owner and keep its order, so an index into their result also tells which block lies
// lower. Tests that check the trace enable it just before the call they examine, so that setup
// leaves no lines in it.
class Display : public testing_support::OnEachBackend {
protected:
    // The driver's own DOS blocks, in arena order.
    static std::vector<sim::Machine::Block> driverBlocks(host::Host& h) {
        std::vector<sim::Machine::Block> blocks;
        for (const auto& b : h.pc().dosBlocks())
            if (b.owner == sim::Machine::kDriverOwner) blocks.push_back(b);
        return blocks;
    }
    // Owner 0 marks a free block. Blocks of 0 paragraphs are kept too, so a bare control block
    // counts as an entry.
    static std::vector<sim::Machine::Block> freeBlocks(host::Host& h) {
        std::vector<sim::Machine::Block> blocks;
        for (const auto& b : h.pc().dosBlocks())
            if (b.owner == 0) blocks.push_back(b);
        return blocks;
    }
};

TEST_P(Display, OpenWithoutScaleTablePlacesWorkBufferAtTheTop) {
    auto h = fresh();
    host::OpenResult r = h->openDisplay(1);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.error, 0);
    auto blocks = driverBlocks(*h);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].paragraphs, 0x400);
    // At the top of free memory, under the one paragraph of the empty
    // control block that the split leaves above it.
    EXPECT_EQ(blocks[0].segment + 0x400 + 1, host::kArenaEnd);
    EXPECT_EQ(r.bufSeg, blocks[0].segment);
    EXPECT_EQ(h->getWorkBuffer(), (host::Far{blocks[0].segment, 0}));
    auto free = freeBlocks(*h);
    ASSERT_EQ(free.size(), 2u);
    EXPECT_LT(free[0].segment, blocks[0].segment) << "the free memory below stays in one piece";
    EXPECT_EQ(free[1].paragraphs, 0);
    EXPECT_EQ(h->pc().adapter().modeRegister(), 0x1A) << "graphics displayed";
    EXPECT_EQ(h->getScale(), 1);
}

TEST_P(Display, ScaleTableSizes) {
    struct Case {
        host::u16 maxScale;
        // A table takes maxScale x 720 / 8 + 1 paragraphs: for 2 that is 180 + 1 = 181, for 45 it
        // is 4051. For 46 the formula would give 4141, but the size stops at 4097, and 0 gets that
        // largest table as well.
        host::u16 paras;
    } cases[] = {{2, 181}, {45, (45 * 720 >> 3) + 1}, {46, 4097}, {500, 4097}, {0, 4097}};
    for (const Case& c : cases) {
        SCOPED_TRACE("maxScale " + std::to_string(c.maxScale));
        auto h = fresh();
        EXPECT_EQ(h->openDisplay(c.maxScale).error, 0);
        auto blocks = driverBlocks(*h);
        ASSERT_EQ(blocks.size(), 2u);
        // The table went first, to the top; the WorkBuffer just below it.
        EXPECT_EQ(blocks[1].paragraphs, c.paras);
        EXPECT_EQ(blocks[0].paragraphs, 0x400);
    }
}

// Every entry of the block, the eight of a 4097-paragraph table past its
// first 64 KB too, at their own addresses (not wrapped onto entry 0).
TEST_P(Display, FreshScaleTableHoldsItsIndex) {
    for (host::u16 maxScale : {2, 46}) {
        SCOPED_TRACE("maxScale " + std::to_string(maxScale));
        auto h = fresh();
        h->openDisplay(maxScale);
        auto table = driverBlocks(*h)[1];
        ASSERT_EQ(table.paragraphs, maxScale == 2 ? 181 : 4097);
        // A paragraph holds eight 16-bit entries, so 4097 paragraphs hold 32776. The last one
        // starts at byte 65550, which a 16-bit offset cannot reach; hence the linear address.
        for (unsigned i = 0; i < table.paragraphs * 8u; ++i)
            ASSERT_EQ(h->pc().read16(sim::linear(table.segment, 0) + 2 * i), i) << "entry " << i;
    }
}

TEST_P(Display, SecondOpenAllocatesNothingAndKeepsTheScreen) {
    auto h = fresh();
    host::OpenResult first = h->openDisplay(2);
    h->setWindow(0, 0, 719, 695);
    h->line(0, 0, 50, 50);
    auto screen = testing_support::displayMemory(*h);
    // Enabled only now, so the first open and the line above stay out of the trace.
    h->pc().trace().enable(true);
    host::OpenResult second = h->openDisplay(2);
    EXPECT_EQ(second.bufSeg, first.bufSeg);
    EXPECT_EQ(second.error, 0);
    EXPECT_TRUE(traceLines(h->pc().trace()).empty()) << "no DOS call, no port write";
    EXPECT_EQ(testing_support::displayMemory(*h), screen);
    EXPECT_EQ(driverBlocks(*h).size(), 2u);
}

// Opening while open sets the scale back to 1 and selects OR mode, and
// keeps the table built for the old scale: setting it again draws with it.
TEST_P(Display, SecondOpenResetsTheScaleAndTheMode) {
    auto h = fresh();
    h->openDisplay(4);
    // The window spans 4 x 720 by 4 x 696 units, the whole display at the largest scale, so it
    // clips nothing at scale 3 either.
    h->setWindow(0, 0, 2879, 2783);
    EXPECT_EQ(h->setScale(3), 3);
    h->xorMode();
    h->openDisplay(4);
    EXPECT_EQ(h->getScale(), 1);
    h->line(30, 30, 30, 30);
    // Drawing the same dot twice tells the modes apart: XOR would erase it again, OR leaves it
    // lit. Its place tells the scale, since scale 3 would put it at (10, 10).
    h->line(30, 30, 30, 30);
    EXPECT_EQ(testing_support::litPixels(*h), (testing_support::PixelSet{{30, 30}})) << "scale 1, OR mode";
    std::vector<host::u16> start;
    for (const sim::Machine::Block& b : driverBlocks(*h))
        if (b.paragraphs == 361)  // (4 x 720 >> 3) + 1: the table
            for (unsigned i = 0; i < 7; ++i) start.push_back(h->pc().read16((unsigned(b.segment) << 4) + 2 * i));
    // Entry i holds i / 3, so the value steps up after every third entry.
    EXPECT_EQ(start, (std::vector<host::u16>{0, 0, 0, 1, 1, 1, 2})) << "the table still holds scale 3";
    // litPixels sees the whole screen, so the dot from scale 1 has to go before the next
    // comparison.
    testing_support::clearScreen(*h);
    EXPECT_EQ(h->setScale(3), 3);
    h->line(30, 30, 30, 30);
    EXPECT_EQ(testing_support::litPixels(*h), (testing_support::PixelSet{{10, 10}}));
}

TEST_P(Display, AllocationFailures) {
    struct Case {
        const char* name;
        // Free memory in paragraphs. The WorkBuffer needs 0x400 and two more: 0x402 succeeds,
        // 0x401 fails. A maxScale of 1 asks for no table, which leaves the WorkBuffer as the only
        // request.
        host::u16 dosFree, maxScale;
        // 8 is the DOS code for insufficient memory. It is also reported when just the table
        // fails, as in the first case, where the WorkBuffer is still allocated.
        host::u8 error;
        bool workBuffer;  // allocated afterwards
    } cases[] = {
        {"room for the WorkBuffer only", 0x500, 46, 8, true},
        {"room for the table only", 0x300, 2, 8, false},
        {"room for nothing", 0x100, 1, 8, false},
        {"exactly enough for the WorkBuffer", 0x402, 1, 0, true},
        {"one paragraph short", 0x401, 1, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = fresh({.dosFree = c.dosFree, .biosMode = 7, .biosPage = 0});
        h->pc().trace().enable(true);
        host::OpenResult r = h->openDisplay(c.maxScale);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.ax, 0);
        host::Far wb = h->getWorkBuffer();
        EXPECT_EQ(wb.seg != 0, c.workBuffer);
        EXPECT_EQ(r.bufSeg, wb.seg) << "written only on success";
        auto trace = traceLines(h->pc().trace());
        bool displayOn = std::find(trace.begin(), trace.end(), "out 398 1a") != trace.end();
        // The display is switched on whenever the WorkBuffer exists, even if the table failed and
        // error is 8.
        EXPECT_EQ(displayOn, c.workBuffer);
        EXPECT_EQ(h->getScale(), 1);
    }
}

TEST_P(Display, DamagedArenaReportsDosCode) {
    auto h = fresh();
    h->load();
    auto free = freeBlocks(*h);
    ASSERT_FALSE(free.empty());
    // A block's control block lies one paragraph below it and begins with the signature 'M' or
    // 'Z'. Any other byte there breaks the chain, which DOS reports as error 7.
    h->pc().poke8(sim::linear(host::u16(free.back().segment - 1), 0), 'X');
    EXPECT_EQ(h->openDisplay(1).error, 7);
    EXPECT_EQ(h->getWorkBuffer().seg, 0);
}

TEST_P(Display, CloseWithoutOpenTouchesNoPort) {
    auto h = fresh();
    h->load();
    h->pc().trace().enable(true);
    h->closeDisplay();
    EXPECT_TRUE(traceLines(h->pc().trace()).empty());
}

TEST_P(Display, FreeingGivesAllMemoryBack) {
    auto h = fresh();
    h->openDisplay(20);
    h->freeTables();
    EXPECT_EQ(h->getWorkBuffer(), (host::Far{0, 0}));
    EXPECT_TRUE(driverBlocks(*h).empty());
    h->openDisplay(20);
    h->closeDisplay();
    EXPECT_TRUE(driverBlocks(*h).empty());
    // The same placement again after a full cycle: nothing was lost.
    host::OpenResult a = h->openDisplay(20);
    h->closeDisplay();
    host::OpenResult b = h->openDisplay(20);
    // A block left behind by the first cycle would push the second WorkBuffer to a lower segment.
    EXPECT_EQ(a.bufSeg, b.bufSeg);
}

TEST_P(Display, AllocTablesAloneDoesNotReplaceATable) {
    auto h = fresh();
    host::OpenResult r = h->allocTables(2);
    EXPECT_EQ(r.error, 0);
    EXPECT_NE(r.bufSeg, 0);
    EXPECT_EQ(h->pc().adapter().modeRegister(), 0) << "no mode switch";
    // A table for scale 100 would take 4097 paragraphs, so the 181 found below show that this
    // request built nothing.
    host::OpenResult again = h->allocTables(100);
    EXPECT_EQ(again.bufSeg, r.bufSeg);
    auto blocks = driverBlocks(*h);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].paragraphs, 181) << "the first table stays";
}

TEST_P(Display, CloseThenOpenKeepsWindowOriginAndPosition) {
    auto h = fresh();
    h->openDisplay(1);
    h->setWindow(10, 10, 200, 200);
    h->setOrigin(5, 6);
    h->moveTo(20, 30);
    h->closeDisplay();
    h->openDisplay(1);
    h->lineRel(0, 0);
    // The zero-length line lights just the current position: x = 20 + 5 - 10 = 15, y = 30 + 6 - 10
    // = 26, which is position plus origin minus window corner. Losing any of the three would move
    // the dot.
    EXPECT_EQ(testing_support::litPixels(*h), (testing_support::PixelSet{{15, 26}}));
}

GM_ON_EACH_BACKEND(Display);

}  // namespace
