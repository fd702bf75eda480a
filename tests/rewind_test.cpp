// A host rewound to its checkpoint after the load behaves as a fresh one:
// the same calls leave the same memory, display memory, adapter registers,
// trace and results, whatever ran before the rewind. The fuzz targets reuse
// hosts this way.
#include <algorithm>

#include "tests/support/backends.h"

namespace {

using host::i16;

// What a run leaves that a later run could notice.
struct Leftover {
    std::vector<std::uint8_t> ram, vram;
    std::vector<std::uint8_t> registers;
    std::vector<sim::TraceEvent> trace;
    std::string printed;
    std::vector<std::uint16_t> results;
};

Leftover leftover(host::Host& h, std::vector<std::uint16_t> results) {
    Leftover l;
    l.ram.assign(h.pc().ram(), h.pc().ram() + sim::kMemorySize);
    // The window is device memory: read through the adapter, not RAM.
    std::fill(l.ram.begin() + 0xA0000, l.ram.begin() + 0xB0000, 0);
    const sim::Adapter& a = h.pc().adapter();
    l.vram.assign(a.vram(), a.vram() + sim::Adapter::kDisplayBytes);
    for (unsigned r = 0; r < 32; ++r) l.registers.push_back(a.crtc(r));
    l.registers.push_back(a.modeRegister());
    l.registers.push_back(a.controlRegister());
    l.registers.push_back(a.bankRegister());
    l.registers.push_back(h.pc().biosMode());
    l.trace = h.pc().trace().events();
    l.printed = h.pc().dosPrinted();
    l.results = std::move(results);
    return l;
}

// A short run that opens, draws, sets a view and saves state.
Leftover draw(host::Host& h) {
    std::vector<std::uint16_t> results;
    const host::OpenResult open = h.openDisplay(3);
    results.push_back(open.ax);
    results.push_back(open.bufSeg);
    h.setWindow(-50, -50, 900, 800);
    h.setOrigin(10, 20);
    results.push_back(h.setScale(2));
    h.fillRect(0, 0, 300, 200);
    h.xorMode();
    h.oval(200, 200, 120, 80, 1);
    h.pushState();
    h.wideLine(0, 0, 700, 500, 9, 0);
    const host::Far text = h.putTextZ("rewind");
    h.textAtZ(20, text, 40, 300);
    h.releaseArguments();
    h.saveRect(0, 0, 100, 100);
    results.push_back(h.getColor());
    return leftover(h, results);
}

// Something else entirely: other tables, other state, memory taken from DOS.
void scribble(host::Host& h) {
    h.openDisplay(9);
    h.setWindow(0, 0, 99, 99);
    h.setScale(7);
    h.invertRect(-1000, -1000, 1000, 1000);
    h.setCursorStyle(1, 12);
    h.placeCursor(1, 30, 30);
    h.pushState();
    h.grid(3);
    h.closeDisplay();
    h.pc().dosCall(0x4800, 0x100, 0);
    h.allocTables(4);
    h.orMode();
    h.line(0, 0, 719, 695);
}

class Rewind : public testing_support::OnEachBackend {};

TEST_P(Rewind, LeavesTheHostAsItWasAfterTheLoad) {
    auto fresh = this->fresh();
    fresh->load();
    fresh->pc().trace().enable(true);
    const Leftover expected = draw(*fresh);

    auto reused = this->fresh();
    reused->load();
    reused->pc().trace().enable(true);
    const host::Host::Checkpoint loaded = reused->checkpoint();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        scribble(*reused);
        reused->rewind(loaded);
        // The machine is byte for byte the one saved.
        EXPECT_TRUE(std::equal(reused->pc().ram(), reused->pc().ram() + sim::kMemorySize, loaded.pc->ram()));
        const Leftover got = draw(*reused);
        EXPECT_EQ(got.results, expected.results);
        EXPECT_TRUE(got.ram == expected.ram) << "memory differs";
        EXPECT_TRUE(got.vram == expected.vram) << "display memory differs";
        EXPECT_EQ(got.registers, expected.registers);
        EXPECT_TRUE(got.trace == expected.trace) << "the trace differs";
        EXPECT_EQ(got.printed, expected.printed);
        reused->rewind(loaded);
    }
}

// The driver's own state comes back too: tables freed before the rewind
// are there again after it, as the load left them.
TEST_P(Rewind, BringsBackTheDriverStateOfTheCheckpoint) {
    auto h = fresh();
    h->openDisplay(2);
    h->setScale(2);
    const host::Host::Checkpoint opened = h->checkpoint();
    h->closeDisplay();
    EXPECT_FALSE(h->workBuffer().has_value());
    h->rewind(opened);
    EXPECT_EQ(h->getScale(), 2);
    EXPECT_TRUE(h->workBuffer().has_value());
}

GM_ON_EACH_BACKEND(Rewind);

}  // namespace
