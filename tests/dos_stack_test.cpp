// The DOS image runs every entry on a stack of its own at the end of the
// image, right above its data: the deepest calls must leave a margin of it
// untouched, or a deeper one would overwrite the driver's state.
#include <gtest/gtest.h>

#include "host/host.h"

namespace {

constexpr unsigned kStackBytes = 1296;  // dos/image.ld
constexpr unsigned kMargin = 512;
constexpr std::uint8_t kUnused = 0xE5;

TEST(DosStack, DeepestCallsLeaveAMargin) {
    std::string why;
    auto backend = host::makeDosBackend(why);
    ASSERT_TRUE(backend) << why;
    const std::size_t moduleBytes = backend->image().module.size();
    host::Host h(std::move(backend));
    h.openDisplay(4);
    h.setWindow(0, 0, 719, 695);
    const host::u32 stackBottom = sim::linear(h.loadSegment(), 0) + host::u32(moduleBytes);
    // Mark the stack between calls: it holds nothing from one call to the next.
    for (unsigned i = 0; i < kStackBytes; ++i) h.pc().poke8(stackBottom + i, kUnused);

    // The deepest chains: a filled wide oval (oval, wide line, round ends),
    // wide lines with round ends, wide arcs, stroke and bitmap text, bold
    // lines, turned bitmaps, the cursor, the screen copies.
    h.oval(300, 300, 200, 40, 1);
    h.oval(300, 300, 40, 200, 1);
    h.wideLine(10, 10, 600, 400, 41, 2);
    h.wideArc(360, 348, 200, 100, 500, 100, 100, 61);
    h.strokeAt(h.putText("Deep \x01\x02 text"), 20, 600, 5);
    h.strokeAt(h.putText("Down"), 700, 20, -3);
    h.textAt(h.putText("\xC1\xC2 bitmap text"), 10, 680);
    h.boldLine(0, 0, 719, 695);
    const std::vector<std::uint8_t> bits(8 * 16, 0xA5);
    for (host::u16 orient = 0; orient < 8; ++orient) {
        h.moveTo(100, 100);
        h.putBitmap(h.putBytes(bits), 16, 8, 0, 0, 63, 15, orient);
    }
    h.placeCursor(1, 200, 200);
    h.setCursorStyle(1, 20);
    h.placeCursor(1, 300, 300);
    h.saveRect(0, 0, 719, 100);
    h.restoreRect();
    h.captureRows(600, 96);

    unsigned untouched = 0;
    while (untouched < kStackBytes && h.pc().read8(stackBottom + untouched) == kUnused) ++untouched;
    EXPECT_GE(untouched, kMargin) << "the deepest call used " << kStackBytes - untouched << " of "
                                  << kStackBytes << " stack bytes";
}

}  // namespace
