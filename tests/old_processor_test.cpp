// The DOS image on a processor older than the 386, which it cannot run on:
// the emulator answers the FLAGS test as an 8086 or a 286 and fails a call
// at the first instruction an 8086 lacks. The load must tell the user, fill
// the LoadBlock and return the paragraph count as on a 386, and hand out
// entries that only remove their arguments; OpenDisplay and AllocTables
// report that the display did not open.
#include <algorithm>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/support/screen.h"
#include "tests/support/trace_text.h"

namespace {

using host::Processor;
using host::u16;
using host::u8;
using testing_support::traceLines;

constexpr const char* kNotice = "gmdrv needs a 386 or later processor\r\n";
constexpr u8 kOldProcessorError = 0x86;

struct Older {
    const char* name;
    Processor processor;
} kOlder[] = {{"8086", Processor::I8086}, {"286", Processor::I286}};

std::unique_ptr<host::Host> dosHost(Processor processor) {
    std::string why;
    auto backend = host::makeDosBackend(why);
    if (!backend) throw std::runtime_error(why);
    if (!backend->setProcessor(processor)) throw std::runtime_error("the emulator cannot change its processor");
    return std::make_unique<host::Host>(std::move(backend));
}

// What a load leaves: the block's fields, the DOS calls, the text printed
// and the size of the driver's block.
struct Loaded {
    host::LoadInfo info;
    std::vector<std::string> trace;
    std::string printed;
    u16 blockParas = 0;
};

Loaded load(host::Host& h, u16 magic) {
    h.pc().trace().enable(true);
    Loaded l;
    l.info = h.load(magic);
    l.trace = traceLines(h.pc().trace());
    l.printed = h.pc().dosPrinted();
    for (const auto& b : h.pc().dosBlocks())
        if (b.segment == h.loadSegment()) l.blockParas = b.paragraphs;
    return l;
}

std::vector<u16> tableWords(host::Host& h, host::Far table) {
    std::vector<u16> words;
    for (unsigned slot = 0; slot < host::kEntryCount; ++slot)
        words.push_back(h.pc().read16(sim::linear(table.seg, u16(table.off + 2 * slot))));
    return words;
}

// Each magic loads as on a 386 (the same fields, DOS calls, text and block),
// with the notice printed after everything else, silent loads included, and
// a table of the driver's own whose words are none of the 386 table's.
TEST(OlderProcessor, LoadsAsOnA386WithTheNoticeAndATableOfItsOwn) {
    for (const u16 magic : {u16(0xA55A), u16(0xA55B), u16(0x1234)}) {
        auto reference = dosHost(Processor::I386);
        const Loaded on386 = load(*reference, magic);
        const std::vector<u16> words386 = tableWords(*reference, on386.info.table);
        for (const Older& o : kOlder) {
            SCOPED_TRACE(std::string(o.name) + ", magic " + std::to_string(magic));
            auto h = dosHost(o.processor);
            const Loaded got = load(*h, magic);
            EXPECT_EQ(got.info.ax, on386.info.ax);
            EXPECT_EQ(got.info.ax, h->backend().image().paragraphs() + 1) << "the whole image and one spare paragraph";
            EXPECT_EQ(got.info.interfaceCode, 13);
            EXPECT_EQ(got.info.device, on386.info.device);
            EXPECT_EQ(got.info.table.seg, h->loadSegment());
            EXPECT_EQ(got.blockParas, on386.blockParas);
            EXPECT_EQ(got.printed, on386.printed + kNotice);
            std::vector<std::string> trace = on386.trace;
            trace.push_back("int 21 09");
            EXPECT_EQ(got.trace, trace);

            const host::u32 image = sim::linear(h->loadSegment(), 0);
            const host::u32 tableAt = sim::linear(got.info.table.seg, got.info.table.off);
            EXPECT_GE(tableAt, image);
            EXPECT_LE(tableAt + 2 * host::kEntryCount, image + h->backend().image().module.size());
            for (const u16 w : tableWords(*h, got.info.table)) {
                EXPECT_LT(w, h->backend().image().module.size());
                EXPECT_EQ(std::count(words386.begin(), words386.end(), w), 0) << "the word " << w << " leads to a 386 entry";
            }
        }
    }
}

// Every slot, called with pointers to cells of a sentinel and small words,
// removes its arguments and keeps the registers (the host checks both),
// returns AX = DX = 0, makes no port write or DOS call and changes no byte
// of display memory, of the driver's image or of the cells, but for the
// error byte of OpenDisplay and AllocTables.
TEST(OlderProcessor, EveryEntryRemovesItsArgumentsAndDoesNothingElse) {
    constexpr u8 kSentinel = 0x6D;
    for (const Older& o : kOlder) {
        SCOPED_TRACE(o.name);
        auto h = dosHost(o.processor);
        h->load(0xA55B);
        const host::u32 image = sim::linear(h->loadSegment(), 0);
        const std::size_t imageBytes = std::size_t(h->backend().image().paragraphs()) * 16;
        auto imageNow = [&] {
            std::vector<u8> bytes(imageBytes);
            for (std::size_t i = 0; i < imageBytes; ++i) bytes[i] = h->pc().read8(host::u32(image + i));
            return bytes;
        };
        const std::vector<u8> imageBefore = imageNow();
        const std::vector<u8> screenBefore = testing_support::displayMemory(*h);
        const auto blocksBefore = h->pc().dosBlocks().size();
        const std::string printedBefore = h->pc().dosPrinted();
        testing_support::traceFromNow(h->pc().trace());

        for (unsigned slot = 0; slot < host::kEntryCount; ++slot) {
            const host::EntryInfo& e = host::kEntries[slot];
            SCOPED_TRACE(std::string(e.name) + " in slot " + std::to_string(slot));
            std::vector<u16> words;
            std::vector<host::Cell> cells;
            for (unsigned i = 0; i < e.argc; ++i) {
                if (host::EntryInfo::isPointer(e.args[i])) {
                    const host::Far cell = h->alloc(16);
                    for (host::u32 b = 0; b < 16; ++b) h->pc().poke8(cell.linear() + b, kSentinel);
                    cells.push_back({cell, 16});
                    words.push_back(cell.seg);
                    words.push_back(cell.off);
                } else {
                    words.push_back(u16(2 + i));
                }
            }
            host::CallResult r;
            ASSERT_NO_THROW(r = h->call(slot, words, cells));
            EXPECT_EQ(r.ax, 0);
            EXPECT_EQ(r.dx, 0);
            const bool reportsError = slot == 0 || slot == 2;  // errOut is the last argument
            for (std::size_t c = 0; c < cells.size(); ++c)
                for (host::u32 b = 0; b < 16; ++b) {
                    const bool errorByte = reportsError && c + 1 == cells.size() && b == 0;
                    EXPECT_EQ(h->pc().read8(cells[c].at.linear() + b), errorByte ? kOldProcessorError : kSentinel)
                        << "cell " << c << ", byte " << b;
                }
            h->releaseArguments();
        }
        EXPECT_EQ(traceLines(h->pc().trace()), std::vector<std::string>{});
        EXPECT_EQ(testing_support::memoryDifference(testing_support::displayMemory(*h), screenBefore), "");
        EXPECT_EQ(imageNow(), imageBefore);
        EXPECT_EQ(h->pc().dosBlocks().size(), blocksBefore);
        EXPECT_EQ(h->pc().dosPrinted(), printedBefore);
    }
}

// Through the typed calls, as a host opens the display: the error byte says
// the display did not open, and there is no WorkBuffer.
TEST(OlderProcessor, OpenDisplayReportsTheProcessor) {
    for (const Older& o : kOlder) {
        SCOPED_TRACE(o.name);
        auto h = dosHost(o.processor);
        h->load(0xA55A);
        for (const host::OpenResult r : {h->openDisplay(1), h->allocTables(4)}) {
            EXPECT_EQ(r.ax, 0);
            EXPECT_EQ(r.error, kOldProcessorError);
            EXPECT_EQ(r.bufSeg, 0) << "bufSegOut is not written";
        }
        EXPECT_EQ(h->getWorkBuffer(), (host::Far{0, 0}));
        EXPECT_FALSE(h->workBuffer());
    }
}

}  // namespace
