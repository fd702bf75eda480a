// Full-screen rectangles as bytes per nanosecond, beside a plain memory fill
// of the same 62 640 bytes; a 100 x 100 dot grid.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/open_host.h"
#include "host/host.h"

namespace {

constexpr std::int64_t kScreenBytes = 90 * 696;

using bench_support::openHost;

void reportBytes(benchmark::State& state) {
    // kIsRate divides by the elapsed seconds, and the 1e9 turns that into nanoseconds: 1000 passes
    // in 1 ms give 62.64 bytes per ns. Call it after the timing loop, when the iteration count is
    // final.
    state.counters["bytes_per_ns"] =
        benchmark::Counter(double(kScreenBytes) * double(state.iterations()) / 1e9, benchmark::Counter::kIsRate);
}

void BM_PlainMemoryFill(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(kScreenBytes);
    for (auto _ : state) {
        std::memset(bytes.data(), int(state.iterations() & 0xFF), bytes.size());
        // Together with the clobber below, this stops the compiler from dropping a fill whose
        // result is never read.
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    reportBytes(state);
}
BENCHMARK(BM_PlainMemoryFill);

void BM_FillRectOr(benchmark::State& state) {
    auto h = openHost();
    // Both corners are inclusive, so this covers all 720 x 696 pixels.
    for (auto _ : state) h->fillRect(0, 0, 719, 695);
    reportBytes(state);
}
BENCHMARK(BM_FillRectOr);

void BM_FillRectXor(benchmark::State& state) {
    auto h = openHost();
    // Set once before the loop, so the mode change is not timed.
    h->xorMode();
    for (auto _ : state) h->fillRect(0, 0, 719, 695);
    reportBytes(state);
}
BENCHMARK(BM_FillRectXor);

void BM_ClearRect(benchmark::State& state) {
    auto h = openHost();
    for (auto _ : state) h->clearRect(0, 0, 719, 695);
    reportBytes(state);
}
BENCHMARK(BM_ClearRect);

void BM_Grid100x100(benchmark::State& state) {
    auto h = openHost();
    // 693 is 99 steps of 7, which gives 100 dots a side and the 1e4 dots a pass used below.
    h->setWindow(0, 0, 693, 693);
    for (auto _ : state) h->grid(7);  // 100 x 100 dots
    state.counters["ns_per_dot"] = benchmark::Counter(1e4 * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Grid100x100);

}  // namespace
