// Seeded random calls with careless arguments, on every back end at once:
// no call may write outside the driver's memory, fail the calling
// convention or run away, and every back end must leave the same display
// memory, trace and results. Each seed's results, buffers, trace, display
// memory and WorkBuffer fold into a checksum pinned in
// tests/golden/fuzz_seeds.txt. GMDRV_FUZZ_SEED=N reruns one seed and prints
// each call; GMDRV_FUZZ_SEEDS=N runs seeds 1 to N instead of the usual few
// (those past the pinned ones are checked for agreement only).
#include <cstdio>
#include <cstdlib>
#include <random>

#include <algorithm>

#include "fuzz/program.h"
#include "host/result_line.h"
#include "tests/support/backends.h"
#include "tests/support/golden.h"

namespace {

using host::u16;

// Argument words a careless host might send: edges of the screen and of
// 16 bits mixed with small and random values.
u16 randomWord(std::mt19937& rng) {
    static const u16 edges[] = {0, 1, 2, 3, 7, 8, 15, 16, 255, 256, 695, 696, 719, 720,
                                0x7FFF, 0x8000, 0xFFFF, 0xFFFE, 0xFF00, 0x00FF, 0x4000};
    switch (rng() % 4) {
    case 0: return edges[rng() % std::size(edges)];
    case 1: return u16(rng() % 800);
    case 2: return u16(-int(rng() % 200));
    default: return u16(rng());
    }
}

struct Call {
    unsigned slot;
    std::vector<u16> words;
    std::vector<std::vector<std::uint8_t>> buffers;  // one per pointer argument
};

Call randomCall(std::mt19937& rng) {
    Call c;
    // Opening and closing now and then; drawing mostly.
    do c.slot = rng() % host::kEntryCount;
    while ((c.slot <= 3 && rng() % 8) || c.slot == 18);
    const host::EntryInfo& e = host::kEntries[c.slot];
    for (unsigned i = 0; i < e.argc; ++i) {
        if (host::EntryInfo::isPointer(e.args[i])) {
            // Result cells are as large as their record; the rest any size.
            const std::size_t least = e.args[i] == host::Arg::OutInfo ? 6 : e.args[i] == host::Arg::OutWord ? 2 : 1;
            std::vector<std::uint8_t> bytes(least + rng() % (c.slot == 32 ? 600 : 40));
            for (auto& b : bytes) b = std::uint8_t(rng() % 3 ? rng() : 0);
            if (e.args[i] == host::Arg::Text) bytes[0] = std::uint8_t(bytes.size() - 1);
            c.buffers.push_back(std::move(bytes));
            c.words.push_back(0);  // the pointer's two words, filled in per host
            c.words.push_back(0);
        } else {
            u16 w = randomWord(rng);
            if (c.slot == 10 || ((c.slot == 0 || c.slot == 2) && i == 1)) w = u16(rng() % 12);  // scales
            c.words.push_back(w);
        }
    }
    // Half the windows and origins a careful host would set, so that the
    // figures land on the screen as often as they are cut away.
    if ((c.slot == 11 || c.slot == 12) && rng() % 2) {
        const int x = int(rng() % 400) - 100, y = int(rng() % 400) - 100;
        c.words[0] = u16(x);
        c.words[1] = u16(y);
        if (c.slot == 11) {
            c.words[2] = u16(x + int(rng() % 1500));
            c.words[3] = u16(y + int(rng() % 1500));
        }
    }
    return c;
}

// Runs the call on one host: its own copies of the buffers, every one of
// them writable (out cells and bitmaps alike are the host's memory). Folds
// the result line and the buffers as the call left them into sum.
host::CallResult run(host::Host& h, const Call& c, testing_support::Checksum& sum) {
    std::vector<u16> words = c.words;
    std::vector<host::Cell> cells;
    const host::EntryInfo& e = host::kEntries[c.slot];
    unsigned w = 0, b = 0;
    for (unsigned i = 0; i < e.argc; ++i) {
        if (host::EntryInfo::isPointer(e.args[i])) {
            host::Far p = h.putBytes(c.buffers[b++]);
            cells.push_back({p, u16(c.buffers[b - 1].size())});
            words[w++] = p.seg;
            words[w++] = p.off;
        } else {
            ++w;
        }
    }
    host::CallResult r = h.call(c.slot, words, cells);
    std::vector<host::OutValue> outs;
    for (std::size_t i = 0, k = 0; i < e.argc; ++i) {
        if (!host::EntryInfo::isPointer(e.args[i])) continue;
        const host::Cell& cell = cells[k++];
        if (const u16 size = fuzz::cellSize(e.args[i])) outs.push_back(host::readCell(h, {cell.at, size}));
        for (u16 j = 0; j < cell.size; ++j) sum.byte(h.peek8({cell.at.seg, u16(cell.at.off + j)}));
    }
    sum.line(host::resultLine(c.slot, r, outs));
    h.releaseArguments();
    return r;
}

// The seeds whose checksums are pinned.
constexpr unsigned kPinnedSeeds = 12;

class Fuzz : public ::testing::Test {};

TEST_F(Fuzz, CarelessCallsStaySafeAndAgree) {
    std::vector<unsigned> seeds;
    for (unsigned s = 1; s <= kPinnedSeeds; ++s) seeds.push_back(s);
    if (const char* many = std::getenv("GMDRV_FUZZ_SEEDS")) {
        seeds.clear();
        for (unsigned s = 1, n = unsigned(std::strtoul(many, nullptr, 10)); s <= n; ++s) seeds.push_back(s);
    }
    bool verbose = false;
    if (const char* one = std::getenv("GMDRV_FUZZ_SEED")) {
        seeds = {unsigned(std::strtoul(one, nullptr, 10))};
        verbose = true;
    }
    const auto names = testing_support::backendNames();
    for (unsigned seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with GMDRV_FUZZ_SEED=" + std::to_string(seed) + ")");
        std::mt19937 rng(seed);
        std::vector<std::unique_ptr<host::Host>> hosts;
        const u16 maxScale = u16(1 + rng() % 8);
        for (const auto& n : names) {
            hosts.push_back(testing_support::makeHost(n));
            hosts.back()->pc().trace().enable(true);
            hosts.back()->openDisplay(maxScale);
        }
        std::vector<testing_support::Checksum> sums(hosts.size());
        for (int k = 0; k < 250; ++k) {
            const Call c = randomCall(rng);
            if (verbose) {
                std::printf("%d: %.*s", k, int(host::kEntries[c.slot].name.size()), host::kEntries[c.slot].name.data());
                for (u16 w : c.words) std::printf(" %u", w);
                std::printf("\n");
            }
            std::vector<host::CallResult> results;
            for (std::size_t i = 0; i < hosts.size(); ++i) {
                host::Host* h = hosts[i].get();
                try {
                    results.push_back(run(*h, c, sums[i]));
                } catch (const host::HostError& err) {
                    FAIL() << "call " << k << " on " << h->backend().name() << ": " << err.what();
                }
            }
            const host::EntryInfo& e = host::kEntries[c.slot];
            for (std::size_t i = 1; i < hosts.size(); ++i) {
                if (e.result != host::Result::None) {
                    ASSERT_EQ(results[i].ax, results[0].ax) << "call " << k << " " << e.name;
                }
                ASSERT_TRUE(hosts[i]->pc().trace().events() == hosts[0]->pc().trace().events())
                    << "call " << k << " " << e.name << ": the traces differ";
                const std::uint8_t* a = hosts[0]->pc().adapter().vram();
                const std::uint8_t* b = hosts[i]->pc().adapter().vram();
                ASSERT_TRUE(std::equal(a, a + sim::Adapter::kDisplayBytes, b))
                    << "call " << k << " " << e.name << ": display memory differs";
            }
            for (std::size_t i = 0; i < hosts.size(); ++i) {
                sums[i].trace(hosts[i]->pc().trace());
                hosts[i]->pc().trace().clear();
            }
        }
        testing_support::BackendSums pinned;
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            sums[i].screenAndWorkBuffer(*hosts[i]);
            pinned.emplace_back(hosts[i]->backend().name(), sums[i].value());
        }
        if (verbose) std::printf("seed %u checksum %08x\n", seed, pinned[0].second);
        if (seed <= kPinnedSeeds) testing_support::expectGolden("fuzz_seeds.txt", "seed" + std::to_string(seed), pinned);
    }
}

}  // namespace
