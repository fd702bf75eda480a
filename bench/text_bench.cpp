// Text and bitmaps: 1 000 characters of bitmap text with the cells on byte
// boundaries and off them, a line of stroke text at size 4, and a 64 x 64
// bitmap as stored and turned a quarter. Each runs on the native build (the
// time per call) and on the DOS image (the x86 instructions per call, as
// the emulator counts them).
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/support/open_host.h"
#include "host/host.h"

namespace {

using Draw = std::function<void(host::Host&)>;

// Puts the arguments in host memory once and returns the call that uses them.
using Prepare = std::function<Draw(host::Host&)>;

void run(benchmark::State& state, bool dos, const Prepare& prepare, double items) {
    std::unique_ptr<host::Backend> backend = host::makeNativeBackend();
    if (dos) {
        std::string why;
        backend = host::makeDosBackend(why);
        if (!backend) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    host::Host h(std::move(backend), bench_support::keptArguments());
    h.openDisplay(1);
    h.setWindow(0, 0, 719, 695);
    h.xorMode();
    const Draw draw = prepare(h);
    if (dos) h.backend().setCountingInstructions(true);
    const std::uint64_t before = dos ? h.backend().instructionsExecuted() : 0;
    for (auto _ : state) draw(h);
    if (dos) {
        const double perCall = double(h.backend().instructionsExecuted() - before) / double(state.iterations());
        state.counters["x86_instructions"] = perCall;
        state.counters["x86_per_item"] = perCall / items;
    } else {
        state.counters["ns_per_item"] = benchmark::Counter(items * double(state.iterations()),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

// 20 lines of 50 characters, each line one TextAt call.
Prepare bitmapText(int x) {
    return [x](host::Host& h) -> Draw {
        const host::Far line = h.putText("The quick brown fox jumps over the lazy dog, 12345");
        return [x, line](host::Host& h) {
            for (int row = 0; row < 20; ++row) h.textAt(line, x, 40 + 12 * row);
        };
    };
}

Draw strokeLine(host::Host& h) {
    const host::Far text = h.putText("Stroke text, size 4");
    return [text](host::Host& h) { h.strokeAt(text, 20, 300, 4); };
}

// A 64 x 64 pattern of 8 bytes a row.
Prepare bitmap(unsigned orient) {
    return [orient](host::Host& h) -> Draw {
        std::vector<std::uint8_t> bits(8 * 64);
        for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = std::uint8_t(i * 37 + (i >> 3) * 11);
        const host::Far at = h.putBytes(bits);
        return [at, orient](host::Host& h) { h.putBitmap(at, 64, 8, 0, 0, 63, 63, orient); };
    };
}

void registerBoth(const char* name, const Prepare& prepare, double items, int dosIterations) {
    benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { run(s, false, prepare, items); });
    benchmark::RegisterBenchmark((std::string("Dos") + name).c_str(),
                                 [=](benchmark::State& s) { run(s, true, prepare, items); })
        ->Iterations(dosIterations);
}

// Registered before main runs the benchmarks.
const bool registered = [] {
    registerBoth("BitmapText1000Aligned", bitmapText(16), 1000, 5);
    registerBoth("BitmapText1000Unaligned", bitmapText(19), 1000, 5);
    registerBoth("StrokeTextSize4Line", strokeLine, 19, 10);
    registerBoth("Bitmap64x64Orient0", bitmap(0), 64 * 64, 10);
    registerBoth("Bitmap64x64Orient1", bitmap(1), 64 * 64, 5);
    return true;
}();

}  // namespace
