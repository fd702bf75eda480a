// The fixed scenes as benchmarks, each three ways, plus the memory limit of
// the byte-filling ones (all named Scene/<scene>/<way>):
//   ours               the calls through the host on the native back end, timed;
//   memset-rows        the same bytes by memset, row by row at the rows'
//                      addresses in display memory, timed;
//   memset-contiguous  one memset of as many bytes, timed, for context;
//   cairo              the equivalent cairo drawing (cairo_scenes.h), timed,
//                      with the pixels it sets beside ours;
//   dos                the calls through the DOS image, counted: the x86
//                      instructions the emulator executes, and whether the
//                      display memory then equals the native back end's.
// `gmbench --table` runs these alone and prints them as one table (table.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/scenes.h"
#include "sim/adapter.h"
#ifdef GM_BENCH_CAIRO
#include "bench/cairo_scenes.h"
#endif

namespace scenes {

namespace {

constexpr std::size_t kScreenBytes = std::size_t(kRowBytes) * kHeight;

void ours(benchmark::State& state, const Scene& scene) {
    auto h = openHost(host::makeNativeBackend());
    HostScene s(*h, scene);
    for (auto _ : state) s.run();
    state.counters["calls"] = double(scene.calls.size());
}

void memsetRowsBench(benchmark::State& state, const Scene& scene) {
    sim::PageMemory memory = sim::allocatePages(sim::Adapter::kDisplayBytes);
    for (auto _ : state) {
        memsetRows(memory.get(), scene.fillByte);
        benchmark::DoNotOptimize(memory.get());
        benchmark::ClobberMemory();
    }
}

void memsetContiguous(benchmark::State& state, const Scene& scene) {
    sim::PageMemory memory = sim::allocatePages(sim::Adapter::kDisplayBytes);
    for (auto _ : state) {
        std::memset(memory.get(), scene.fillByte, kScreenBytes);
        benchmark::DoNotOptimize(memory.get());
        benchmark::ClobberMemory();
    }
}

// The screen after one run of the scene from the opened display.
std::unique_ptr<host::Host> drawnOnce(std::unique_ptr<host::Backend> backend, const Scene& scene) {
    auto h = openHost(std::move(backend));
    HostScene(*h, scene).run();
    return h;
}

#ifdef GM_BENCH_CAIRO
// Before timing, one run each from a blank screen: the pixels set by ours
// and by cairo, and in how many the two pictures differ.
void cairoBench(benchmark::State& state, const Scene& scene) {
    CairoScene c(scene);
    const auto h = drawnOnce(host::makeNativeBackend(), scene);
    c.run();
    double pxOurs = 0, pxCairo = 0, pxDiffer = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool a = h->pixel(unsigned(x), unsigned(y)), b = c.pixel(x, y);
            pxOurs += a;
            pxCairo += b;
            pxDiffer += a != b;
        }
    c.clear();
    for (auto _ : state) c.run();
    state.counters["px_ours"] = pxOurs;
    state.counters["px_cairo"] = pxCairo;
    state.counters["px_differ"] = pxDiffer;
}
#endif

// Counted once, not timed: the benchmark runs a single iteration.
void dos(benchmark::State& state, const Scene& scene) {
    std::string why;
    auto backend = host::makeDosBackend(why);
    if (!backend) {
        state.SkipWithError(why.c_str());
        return;
    }
    auto h = openHost(std::move(backend));
    HostScene s(*h, scene);
    h->backend().setCountingInstructions(true);
    const std::uint64_t before = h->backend().instructionsExecuted();
    for (auto _ : state) s.run();
    const std::uint64_t executed = h->backend().instructionsExecuted() - before;
    h->backend().setCountingInstructions(false);

    const auto native = drawnOnce(host::makeNativeBackend(), scene);
    const bool same = std::memcmp(h->pc().adapter().vram(), native->pc().adapter().vram(),
                                  sim::Adapter::kDisplayBytes) == 0;
    state.counters["x86_instructions"] = double(executed);
    state.counters["matches_native"] = same;
}

using Way = void (*)(benchmark::State&, const Scene&);

void add(const Scene& scene, const char* way, Way run) {
    const std::string name = "Scene/" + scene.name + "/" + way;
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [run, &scene](benchmark::State& s) { run(s, scene); });
    if (std::strcmp(way, "dos") == 0) {
        b->Iterations(1)->Repetitions(1);
    } else {
        // The fastest repetition: the one least disturbed by other work on the machine.
        b->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        });
    }
}

const bool registered = [] {
    for (const Scene& scene : all()) {
        add(scene, "ours", ours);
        if (scene.fillsScreenBytes) {
            add(scene, "memset-rows", memsetRowsBench);
            add(scene, "memset-contiguous", memsetContiguous);
        }
#ifdef GM_BENCH_CAIRO
        add(scene, "cairo", cairoBench);
#endif
        add(scene, "dos", dos);
    }
    return true;
}();

}  // namespace

}  // namespace scenes
