// The load image, the load handshake and the calling convention.
#include <cstring>

#include "tests/support/backends.h"
#include "tests/support/screen.h"
#include "tests/support/trace_text.h"

namespace {

using testing_support::traceLines;

// Checks what loading the driver leaves behind and how its entries behave when called, on a
// simulated machine. Each test takes its own host from fresh(), brings the driver in through
// load() or through a first ordinary call, then reads results back from simulated memory, the DOS
// output, the block list or the trace. Tests that look at the trace enable it just before the
// action under test, so the events they compare belong to that action.
class Load : public testing_support::OnEachBackend {};

TEST_P(Load, ThreeMagicCases) {
    struct Case {
        const char* name;
        host::u16 magic;
        host::u16 device;  // the word at +8 afterwards (the host sets 0)
        bool announces;    // resizes its block and prints the notice
    } cases[] = {
        {"silent", 0xA55A, 2, false},
        {"announced", 0xA55B, 2, true},
        {"other host", 0x1234, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host per case keeps the trace, printed text and memory blocks of one load out of
        // the next.
        auto h = fresh();
        h->pc().trace().enable(true);
        host::LoadInfo info = h->load(c.magic);
        EXPECT_EQ(info.interfaceCode, 13);
        EXPECT_EQ(info.device, c.device);
        EXPECT_EQ(info.table.seg, h->loadSegment());
        // The returned count is in paragraphs: an image of 100 must give 101.
        EXPECT_EQ(info.ax, h->backend().image().paragraphs() + 1) << "the whole image and one spare paragraph";
        std::vector<std::string> announce = {"int 21 4a", "int 21 09"};
        // The comparison covers order as well as content, so the block must be resized before the
        // notice is printed, and a silent load must leave no events.
        EXPECT_EQ(traceLines(h->pc().trace()), c.announces ? announce : std::vector<std::string>{});
        const std::string& printed = h->pc().dosPrinted();
        if (c.announces) {
            // Stops here on short output, since size() - 2 would wrap around and substr would
            // throw.
            ASSERT_GE(printed.size(), 2u);
            EXPECT_EQ(printed.substr(printed.size() - 2), "\r\n");
            // find returns the first newline, so a notice printed twice fails: "A\r\nA\r\n" finds
            // index 2, not 5.
            EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line, printed once";
        } else {
            EXPECT_TRUE(printed.empty());
        }
        // The driver's block holds exactly the count it returned.
        bool found = false;
        for (const auto& b : h->pc().dosBlocks())
            if (b.segment == h->loadSegment()) {
                found = true;
                EXPECT_EQ(b.paragraphs, info.ax);
            }
        // Without this flag the loop would pass when no block starts at the load segment.
        EXPECT_TRUE(found);
    }
}

TEST_P(Load, ImageStartsWithJumpIdentPointerAndNotice) {
    auto h = fresh();
    h->load();
    const host::u32 base = sim::linear(h->loadSegment(), 0);
    sim::Machine& pc = h->pc();
    EXPECT_EQ(pc.read8(base), 0xE9) << "near jump";
    // The three-byte near jump puts the pointer at +3, offset word first, then segment; its four
    // bytes end where the notice begins, at +7.
    host::Far ident{pc.read16(base + 5), pc.read16(base + 3)};
    EXPECT_EQ(ident.seg, h->loadSegment()) << "segment word relocated";
    std::string text;
    for (host::u16 i = 0; pc.read8(sim::linear(ident.seg, host::u16(ident.off + i))) != 0; ++i)
        text.push_back(char(pc.read8(sim::linear(ident.seg, host::u16(ident.off + i)))));
    EXPECT_EQ(text, "Tecmar Graphics Master 720x696 monochrome (interlaced)");
    std::string notice;
    // '$' ends a string for DOS function 9 and is not collected; the 200 limit stops the scan if
    // none turns up.
    for (host::u32 a = base + 7; pc.read8(a) != '$' && notice.size() < 200; ++a) notice.push_back(char(pc.read8(a)));
    ASSERT_GE(notice.size(), 2u);
    EXPECT_EQ(notice.substr(notice.size() - 2), "\r\n");
}

TEST_P(Load, TableSlotsShareOnlyTheXorModeRoutine) {
    auto h = fresh();
    host::LoadInfo info = h->load();
    std::vector<host::u16> words;
    // Slots are two-byte words, so slot 46 is read at table offset 92. The checks below need more
    // than 48 entries.
    for (unsigned slot = 0; slot < host::kEntryCount; ++slot)
        words.push_back(h->pc().read16(sim::linear(info.table.seg, host::u16(info.table.off + 2 * slot))));
    EXPECT_EQ(words[46], words[48]);
    EXPECT_NE(words[46], words[47]);
}

// Every slot, called with arguments of its own size, returns to the caller
// with exactly its arguments removed and the registers it must keep kept:
// the host checks each call and throws otherwise.
TEST_P(Load, EverySlotRemovesItsOwnArguments) {
    auto h = fresh();
    h->openDisplay(1);
    for (unsigned slot = 0; slot < host::kEntryCount; ++slot) {
        SCOPED_TRACE(std::string(host::kEntries[slot].name) + " in slot " + std::to_string(slot));
        const host::EntryInfo& e = host::kEntries[slot];
        std::vector<host::u16> words;
        std::vector<host::Cell> cells;
        // A pointer argument takes two words, segment before offset, so one pointer and one plain
        // value make three words. Its cell is also listed for the call.
        for (unsigned i = 0; i < e.argc; ++i) {
            if (host::EntryInfo::isPointer(e.args[i])) {
                host::Far cell = h->alloc(16);
                cells.push_back({cell, 16});
                words.push_back(cell.seg);
                words.push_back(cell.off);
            } else {
                words.push_back(host::u16(slot == 10 ? 1 : 3));  // scales and sizes: small
            }
        }
        EXPECT_NO_THROW(h->call(slot, words, cells));
    }
}

TEST_P(Load, NullEntryChangesNothing) {
    auto h = fresh();
    h->openDisplay(4);
    h->setWindow(0, 0, 719, 695);
    // Differs from the scale of 1 that a newly loaded driver reports, so a reset would show in the
    // last check.
    h->setScale(2);
    h->line(0, 0, 100, 50);
    auto before = testing_support::displayMemory(*h);
    h->pc().trace().enable(true);
    h->nullEntry(0xFFFF, 0x8000, 0x0001);
    EXPECT_TRUE(h->pc().trace().events().empty());
    EXPECT_EQ(testing_support::displayMemory(*h), before);
    EXPECT_EQ(h->getScale(), 2);
}

TEST_P(Load, AnyCallLoadsSilentlyFirst) {
    auto h = fresh();
    // No load() comes first: getScale itself must trigger it, and the empty output below shows
    // that the notice was not printed.
    EXPECT_EQ(h->getScale(), 1);
    EXPECT_TRUE(h->loaded());
    EXPECT_TRUE(h->pc().dosPrinted().empty());
}

GM_ON_EACH_BACKEND(Load);

}  // namespace
