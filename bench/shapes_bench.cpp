// The wide shapes on the native build: a filled circle of radius 200, a
// general-direction wide line of width 31 and length 600, a half ring of
// radius 300 and width 21. Each reports the time per call and, as
// ns_per_pixel, per pixel the call sets.
#include <benchmark/benchmark.h>

#include <functional>

#include "bench/support/open_host.h"
#include "host/host.h"

namespace {

using bench_support::openHost;

// The pixels one call sets on a clear screen.
std::int64_t pixelsSet(host::Host& h) {
    std::int64_t n = 0;
    for (unsigned y = 0; y < 696; ++y)
        for (unsigned x = 0; x < 720; ++x) n += h.pixel(x, y);
    return n;
}

void shapeBench(benchmark::State& state, const std::function<void(host::Host&)>& draw) {
    auto h = openHost();
    draw(*h);
    const std::int64_t pixels = pixelsSet(*h);
    for (auto _ : state) draw(*h);
    state.counters["pixels"] = double(pixels);
    state.counters["ns_per_pixel"] = benchmark::Counter(double(pixels) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FilledCircleRadius200(benchmark::State& state) {
    shapeBench(state, [](host::Host& h) { h.oval(360, 348, 200, 200, 1); });
}
BENCHMARK(BM_FilledCircleRadius200);

// (480, 360) is 600 long.
void BM_WideLineWidth31Length600(benchmark::State& state) {
    shapeBench(state, [](host::Host& h) { h.wideLine(60, 60, 540, 420, 31, 1); });
}
BENCHMARK(BM_WideLineWidth31Length600);

void BM_HalfRingRadius300Width21(benchmark::State& state) {
    shapeBench(state, [](host::Host& h) { h.wideArc(360, 348, 360, 347, 360, 349, 300, 21); });
}
BENCHMARK(BM_HalfRingRadius300Width21);

}  // namespace
