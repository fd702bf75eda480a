// Costs of the entry path and the raster inner loops on the native build.
#include <benchmark/benchmark.h>

#include "bench/support/open_host.h"
#include "host/host.h"

namespace {

using bench_support::openHost;

// One entry call through the host: arguments pushed, far call, checks.
void BM_NullEntryCall(benchmark::State& state) {
    auto h = openHost();
    for (auto _ : state) h->nullEntry(1, 2, 3);
}
BENCHMARK(BM_NullEntryCall);

// A line per iteration; the counter reports the time per pixel drawn.
void lineBench(benchmark::State& state, int x1, int y1, int x2, int y2, int pixels) {
    auto h = openHost();
    h->xorMode();
    for (auto _ : state) h->line(x1, y1, x2, y2);
    state.counters["ns_per_pixel"] =
        benchmark::Counter(double(pixels) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_LineShallow(benchmark::State& s) { lineBench(s, 0, 0, 719, 300, 720); }
void BM_LineSteep(benchmark::State& s) { lineBench(s, 0, 0, 300, 695, 696); }
void BM_LineDiagonal(benchmark::State& s) { lineBench(s, 0, 0, 695, 695, 696); }
BENCHMARK(BM_LineShallow);
BENCHMARK(BM_LineSteep);
BENCHMARK(BM_LineDiagonal);

// The whole 128 KB of display memory cleared when graphics begins.
void BM_GraphicsModeClear(benchmark::State& state) {
    auto h = openHost();
    for (auto _ : state) {
        h->closeDisplay();
        h->openDisplay(1);
        h->releaseArguments();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 0x20000);
}
BENCHMARK(BM_GraphicsModeClear);

}  // namespace
