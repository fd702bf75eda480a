// The x86 instructions the DOS image executes for representative calls,
// counted by the emulator: the cost of the real image's inner loops.
#include <benchmark/benchmark.h>

#include <functional>

#include "bench/support/open_host.h"
#include "host/host.h"

namespace {

// Runs the call once per iteration and reports its instruction count.
void instructions(benchmark::State& state, const std::function<void(host::Host&)>& setUp,
                  const std::function<void(host::Host&)>& call) {
    // Without a backend the benchmark is reported as skipped, with the reason from why, and
    // nothing is measured.
    std::string why;
    auto backend = host::makeDosBackend(why);
    if (!backend) {
        state.SkipWithError(why.c_str());
        return;
    }
    host::Host h(std::move(backend), bench_support::keptArguments());
    h.openDisplay(4);
    h.setWindow(0, 0, 719, 695);
    setUp(h);
    h.backend().setCountingInstructions(true);
    // Counting begins after the set-up, and the figure is the difference of two readings, so
    // opening the display is left out. Readings of 1000 and 51000 around 50 calls give 1000
    // instructions a call.
    std::uint64_t before = h.backend().instructionsExecuted(), calls = 0;
    for (auto _ : state) {
        call(h);
        ++calls;
    }
    const double perCall = double(h.backend().instructionsExecuted() - before) / double(calls);
    state.counters["x86_instructions"] = perCall;
}

void nothing(host::Host&) {}

void BM_DosNullEntry(benchmark::State& s) {
    instructions(s, nothing, [](host::Host& h) { h.nullEntry(1, 2, 3); });
}
void BM_DosLongShallowLine(benchmark::State& s) {
    instructions(s, [](host::Host& h) { h.xorMode(); }, [](host::Host& h) { h.line(0, 0, 719, 300); });
}
void BM_DosLongSteepLine(benchmark::State& s) {
    instructions(s, [](host::Host& h) { h.xorMode(); }, [](host::Host& h) { h.line(0, 0, 300, 695); });
}
void BM_DosFullScreenClear(benchmark::State& s) {
    instructions(s, nothing, [](host::Host& h) { h.clearRect(0, 0, 719, 695); });
}
void BM_DosFullScreenFill(benchmark::State& s) {
    instructions(s, nothing, [](host::Host& h) { h.fillRect(0, 0, 719, 695); });
}
void BM_DosFilledRect200(benchmark::State& s) {
    // The rectangle is 200 x 200 with both corners drawn. 101 & 7 is 5 and 300 & 7 is 4, so both
    // its left and right edges fall inside a byte.
    instructions(s, [](host::Host& h) { h.xorMode(); }, [](host::Host& h) { h.fillRect(101, 101, 300, 300); });
}
void BM_DosGraphicsModeClear(benchmark::State& s) {
    // The figure includes the closing and the release as well as the clear.
    instructions(s, nothing, [](host::Host& h) {
        h.closeDisplay();
        h.openDisplay(1);
        h.releaseArguments();
    });
}
// Fixed iterations keep the library from repeating a call to fill a minimum time; a count of
// instructions needs no long run, and emulated calls are slow.
BENCHMARK(BM_DosNullEntry)->Iterations(200);
BENCHMARK(BM_DosLongShallowLine)->Iterations(50);
BENCHMARK(BM_DosLongSteepLine)->Iterations(50);
BENCHMARK(BM_DosFullScreenClear)->Iterations(20);
BENCHMARK(BM_DosFullScreenFill)->Iterations(20);
BENCHMARK(BM_DosFilledRect200)->Iterations(20);
BENCHMARK(BM_DosGraphicsModeClear)->Iterations(5);

}  // namespace
