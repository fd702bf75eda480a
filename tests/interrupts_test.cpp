// The interrupt flag: only the write-mode switch (XorMode, OrMode, and the
// OrMode that opening runs) clears it, around its one store, with no port
// write or service call while it is clear, and every entry returns with it
// set. The emulator sees the image's cli and sti; the native build's
// disableInterrupts and enableInterrupts reach the machine. And the
// direction flag: whatever the caller leaves in it, every entry does the
// same. And the registers every entry keeps.
#include <algorithm>

#include "tests/support/backends.h"

namespace {

using host::u16;

class Interrupts : public testing_support::OnEachBackend {};

// Every entry once, in slot order, with arguments that make it work: a
// pointer argument gets a buffer of its kind.
struct EntryCall {
    unsigned slot;
    std::vector<u16> words;  // the word arguments in order; pointers left out
    unsigned clears;         // times the call clears the flag
};

const EntryCall kCalls[] = {
    {0, {2}, 2},  // OpenDisplay: its AllocTables' OrMode, then its own
    {2, {2}, 1},  // AllocTables with its tables there: OrMode
    {4, {}, 0},   {5, {}, 0},  {6, {}, 0},  {7, {}, 0}, {8, {15}, 0}, {9, {}, 0}, {10, {2}, 0},
    {11, {0, 0, 1439, 1391}, 0}, {12, {0, 0}, 0}, {13, {1, 100, 100}, 0}, {14, {1, 10}, 0},
    {15, {}, 0},  {16, {}, 0},  {10, {1}, 0}, {11, {0, 0, 719, 695}, 0},
    {17, {300, 300, 350, 300, 300, 350, 50, 5}, 0}, {18, {1, 2, 3}, 0}, {19, {10, 10, 200, 50}, 0},
    {20, {20, 30}, 0}, {21, {400, 400, 30, 20, 1}, 0}, {22, {5, 5, 10, 10, 0}, 0},
    {23, {10, 500, 300, 520}, 0}, {24, {40, 30}, 0}, {25, {50}, 0}, {26, {60, 3, 4}, 0},
    {27, {2}, 0}, {28, {0, 0, 719, 695}, 0}, {29, {-30 & 0xFFFF, 10}, 0}, {30, {100, 100}, 0},
    {31, {5, 5}, 0}, {32, {1, 1, 0, 0, 7, 0, 0}, 0}, {33, {10, 100, 200}, 0}, {34, {10, 8, 0}, 0},
    {35, {10, 100, 300, 2}, 0}, {36, {10, 5, 0, 2}, 0}, {37, {100, 400}, 0}, {38, {8, 0}, 0},
    {39, {100, 450, 2}, 0}, {40, {5, 5, 2}, 0},
    {41, {100, 600, 300, 650, 9, 1}, 0}, {42, {50, 20, 7, 0}, 0}, {43, {0, 0, 20, 20}, 0},
    {44, {30, 30, 60, 60}, 0}, {45, {40, 40, 80, 80}, 0}, {46, {}, 1}, {47, {}, 1}, {48, {}, 1},
    {49, {0, 0, 100, 100}, 0}, {50, {}, 0}, {51, {0, 4}, 0}, {47, {}, 1}, {3, {}, 0}, {1, {}, 0},
};

// Calls every entry of kCalls in order, with around(call, make) around each:
// make() makes the call.
template <class Around>
void callEveryEntry(host::Host& h, Around around) {
    for (const EntryCall& c : kCalls) {
        const host::EntryInfo& e = host::kEntries[c.slot];
        SCOPED_TRACE(std::string(e.name));
        std::vector<u16> words;
        std::vector<host::Cell> cells;
        auto pointer = [&](host::Far p) {
            words.push_back(p.seg);
            words.push_back(p.off);
        };
        std::size_t w = 0;
        for (unsigned i = 0; i < e.argc; ++i) {
            switch (e.args[i]) {
            case host::Arg::Word: words.push_back(c.words.at(w++)); break;
            case host::Arg::OutByte:
            case host::Arg::OutWord:
            case host::Arg::OutInfo: {
                const host::Cell cell{h.alloc(6), 6};
                cells.push_back(cell);
                pointer(cell.at);
                break;
            }
            case host::Arg::Text: pointer(h.putText("Ab")); break;
            case host::Arg::TextZ: pointer(h.putTextZ("Ab")); break;
            case host::Arg::Data: {
                const u16 data[] = {300, 300, 1, 0, 0xF0F0, 0x0F0F, 0xAAAA, 0x5555};
                pointer(h.putWords(data));
                break;
            }
            }
        }
        ASSERT_EQ(w, c.words.size()) << "the table's words";
        around(c, [&] { h.call(c.slot, words, cells); });
        h.releaseArguments();
    }
}

TEST_P(Interrupts, OnlyTheWriteModeSwitchClearsThemAroundItsOneStore) {
    auto h = fresh();
    const bool emulated = GetParam() == "dos";
    callEveryEntry(*h, [&](const EntryCall& c, auto make) {
        h->pc().interruptRecord() = {};
        make();
        const sim::Machine::InterruptRecord& r = h->pc().interruptRecord();
        EXPECT_TRUE(h->pc().interruptsEnabled()) << "set again on return";
        EXPECT_EQ(r.cleared, c.clears);
        EXPECT_EQ(r.portsAndServices, 0u) << "no port write or service call while clear";
        // The emulator sees the mode's store; the native build keeps its
        // state outside the machine and stores nothing there while clear.
        EXPECT_EQ(r.stores, emulated ? c.clears : 0u) << "stores while clear";
    });
}

// The string moves and stores of the image count on the direction flag
// being clear, which the entry path sees to: a caller that leaves it set
// gets the same memory and display memory from every entry.
TEST_P(Interrupts, TheDirectionFlagTheCallerLeavesChangesNothing) {
    auto up = fresh(), down = fresh();
    callEveryEntry(*up, [](const EntryCall&, auto make) { make(); });
    callEveryEntry(*down, [&](const EntryCall&, auto make) {
        down->pc().setDirectionDown(true);
        make();
    });
    const sim::Machine &a = up->pc(), &b = down->pc();
    EXPECT_TRUE(std::equal(a.ram(), a.ram() + sim::kMemorySize, b.ram())) << "memory";
    EXPECT_TRUE(std::equal(a.adapter().vram(), a.adapter().vram() + sim::Adapter::kDisplayBytes, b.adapter().vram()))
        << "display memory";
}

TEST_P(Interrupts, TheSwitchSetsThemWhateverTheCallerLeft) {
    auto h = fresh();
    h->openDisplay(1);
    for (unsigned slot : {46u, 47u, 48u}) {
        SCOPED_TRACE(std::string(host::kEntries[slot].name));
        h->pc().setInterruptsEnabled(false);
        h->pc().interruptRecord() = {};
        h->call(slot, {});
        EXPECT_TRUE(h->pc().interruptsEnabled());
        EXPECT_EQ(h->pc().interruptRecord().cleared, 0u) << "clearing a clear flag changes nothing";
    }
}

// Every entry keeps the registers the calling convention names: SI, DI, BP,
// DS, SS and, where the back end runs x86 code, FS and GS (the host gives
// them different values) and the upper halves of ESI, EDI and EBP. The
// host checks them after every call, in this test as in any other.
class KeptRegisters : public testing_support::OnEachBackend {};

TEST_P(KeptRegisters, EveryEntryKeepsWhatTheCallerLeft) {
    auto h = fresh();
    callEveryEntry(*h, [](const EntryCall&, auto make) {
        try {
            make();
        } catch (const host::HostError& e) {
            ADD_FAILURE() << e.what();
        }
    });
}

GM_ON_EACH_BACKEND(Interrupts);
GM_ON_EACH_BACKEND(KeptRegisters);

}  // namespace
