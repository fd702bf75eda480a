// Costs of reading a call script: checking its lines, and the message for
// an unknown name however long it is.
#include <benchmark/benchmark.h>

#include <string>

#include "host/script.h"

namespace {

// A script of Line calls checked a line at a time; the rate is of its bytes.
void BM_CheckLines(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "Line " + std::to_string(i % 700) + " 20 300 " + std::to_string(i % 600) + "\n";
    for (auto _ : state) {
        host::ScriptLines lines(text, "bench.calls");
        host::ScriptChecker checker("bench.calls");
        std::size_t steps = 0;
        while (const auto line = lines.next())
            if (checker.step(*line, lines.number())) ++steps;
        benchmark::DoNotOptimize(steps);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CheckLines);

// An unknown entry name of state.range(0) bytes: the nearest names are
// looked for only among entries it can be near.
void BM_UnknownLongName(benchmark::State& state) {
    const std::string line = "Lne" + std::string(std::size_t(state.range(0)), 'A') + " 1";
    for (auto _ : state) {
        try {
            host::parseLine(line, {"bench.calls", 1});
        } catch (const host::ScriptError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}
BENCHMARK(BM_UnknownLongName)->Arg(100)->Arg(1 << 20);

}  // namespace
