// The port writes and BIOS calls of the switches to graphics and to text.
#include "tests/support/backends.h"
#include "tests/support/trace_text.h"

namespace {

using testing_support::traceLines;
using Lines = std::vector<std::string>;

// Compares the ordered trace of port writes and interrupts made by openDisplay and closeDisplay
// with lists of expected lines. Register tables become index and data writes here, and join puts
// them between the other steps. Each test enables the trace only after its setup, then also checks
// the memory, adapter registers or BIOS state left behind. The BIOS mode given to fresh() decides
// which way back to text is expected.
Lines crtcPairs(const std::vector<int>& values) {
    Lines lines;
    char buf[16];
    for (unsigned i = 0; i < values.size(); ++i) {
        std::snprintf(buf, sizeof buf, "out 394 %02x", i);
        lines.push_back(buf);
        std::snprintf(buf, sizeof buf, "out 395 %02x", values[i]);
        lines.push_back(buf);
    }
    return lines;
}

// The position in the list is the register number: 0x36 comes first, so it gives "out 394 00" and
// then "out 395 36".
const std::vector<int> kGraphics = {0x36, 0x2D, 0x2D, 0x08, 0x5B, 0x01, 0x57, 0x57, 0x03, 0x03, 0x20, 0x00, 0x00};
const std::vector<int> kText = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x00};

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class Mode : public testing_support::OnEachBackend {};

TEST_P(Mode, GraphicsModeProgramsAndClearsEverything) {
    auto h = fresh({.dosFree = std::nullopt, .biosMode = 3, .biosPage = 1});
    // Loaded before the trace starts, so that loading adds no lines to the expected list.
    h->load();
    std::uint8_t* vram = h->pc().adapter().vram();
    // A nonzero fill, so that the zeros found later prove the memory was cleared.
    std::fill(vram, vram + sim::Adapter::kDisplayBytes, 0xA5);
    h->pc().trace().enable(true);
    h->openDisplay(1);
    Lines expected = join({
        {"int 21 48", "int 21 48", "int 21 48", "int 21 49"},  // the WorkBuffer, placed high
        {"out 398 12", "out 399 0f", "out 39a 7f"},
        crtcPairs(kGraphics),
        {"out 39a 3f", "out 39a 7f", "out 398 1a"},
    });
    // The BIOS is asked for the mode first, before any port write.
    expected.insert(expected.begin() + 4, "int 10 0f");
    // The insertion at index 4 puts "int 10 0f" after the four int 21 lines and before "out 398
    // 12". An extra, missing or swapped step fails the comparison.
    EXPECT_EQ(traceLines(h->pc().trace()), expected);
    EXPECT_TRUE(std::all_of(vram, vram + sim::Adapter::kDisplayBytes, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(h->pc().adapter().bank(), 1u) << "bank 1 left selected";
    for (unsigned r = 0; r < 13; ++r) EXPECT_EQ(h->pc().adapter().crtc(r), kGraphics[r]) << "register " << r;
}

TEST_P(Mode, TextModeForMonochromeHandsBackToTheBios) {
    auto h = fresh({.dosFree = std::nullopt, .biosMode = 7, .biosPage = 0});
    h->openDisplay(1);
    const host::u32 text = sim::linear(0xB000, 0);
    // Filled after openDisplay, so the check below covers closeDisplay alone.
    for (host::u32 i = 0; i < 0x1000; ++i) h->pc().poke8(text + i, 0x5A);
    h->pc().trace().enable(true);
    h->closeDisplay();
    Lines expected = {"out 398 12", "out 39a 00", "int 10 00", "int 10 05", "int 10 02", "int 21 49"};
    EXPECT_EQ(traceLines(h->pc().trace()), expected);
    for (host::u32 i = 0; i < 0x1000; ++i) ASSERT_EQ(h->pc().read8(text + i), 0x5A) << "text buffer untouched";
    EXPECT_EQ(h->pc().biosMode(), 7);
}

TEST_P(Mode, TextModeForOtherModesBlanksTheTextBufferFirst) {
    auto h = fresh({.dosFree = std::nullopt, .biosMode = 3, .biosPage = 2});
    h->openDisplay(1);
    h->pc().trace().enable(true);
    h->closeDisplay();
    Lines expected = join({{"out 398 12", "out 39a 00", "out 398 01"},
                           crtcPairs(kText),
                           {"out 398 29", "out 399 00", "int 10 00", "int 10 05", "int 10 02", "int 21 49"}});
    EXPECT_EQ(traceLines(h->pc().trace()), expected);
    const host::u32 text = sim::linear(0xB000, 0);
    // 0x0720 is a space with attribute 07h. The 800h cells take two bytes each and fill offsets 0
    // to 0FFFh, so the word at 1000h is the first one outside.
    for (host::u32 i = 0; i < 0x800; ++i) ASSERT_EQ(h->pc().read16(text + 2 * i), 0x0720) << "cell " << i;
    EXPECT_EQ(h->pc().read16(text + 0x1000), 0) << "only 800h words";
    EXPECT_EQ(h->pc().biosMode(), 3);
    EXPECT_EQ(h->pc().biosPage(), 2);
    EXPECT_EQ(h->pc().biosCursor(), 0);
}

GM_ON_EACH_BACKEND(Mode);

}  // namespace
