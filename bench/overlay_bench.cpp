// The cursor and the screen copies on the native build: the arrow moved from
// point to point (each placement takes the last arrow away and draws the
// next), a full-width rectangle of 180 rows saved and restored, and a
// capture of the 182 rows the WorkBuffer holds.
#include <benchmark/benchmark.h>

#include "bench/support/open_host.h"
#include "host/host.h"

namespace {

std::unique_ptr<host::Host> openDisplay() {
    auto h = bench_support::openHost();
    h->fillRect(100, 100, 400, 400);
    return h;
}

void reportBytes(benchmark::State& state, std::int64_t perIteration) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * perIteration);
}

// The arrow's point steps by 8 columns (aligned: one byte a row) or by 9
// (shifted: two bytes a row) over a band of the screen.
void placeCursorBench(benchmark::State& state, int step) {
    auto h = openDisplay();
    int x = 0, y = 50;
    for (auto _ : state) {
        h->placeCursor(1, x, y);
        x += step;
        if (x > 700) x -= 700;
        y = y == 600 ? 50 : y + 1;
    }
    h->placeCursor(0, 0, 0);
}
void BM_PlaceCursorArrowAligned(benchmark::State& s) { placeCursorBench(s, 8); }
void BM_PlaceCursorArrowShifted(benchmark::State& s) { placeCursorBench(s, 9); }
BENCHMARK(BM_PlaceCursorArrowAligned);
BENCHMARK(BM_PlaceCursorArrowShifted);

// 180 rows of 90 bytes out to the WorkBuffer and back.
void BM_SaveRestoreRect180Rows(benchmark::State& state) {
    auto h = openDisplay();
    for (auto _ : state) {
        h->saveRect(0, 200, 719, 379);
        h->restoreRect();
    }
    reportBytes(state, 2 * 180 * 90);
}
BENCHMARK(BM_SaveRestoreRect180Rows);

// 182 rows of 90 bytes into the WorkBuffer.
void BM_CaptureRows182(benchmark::State& state) {
    auto h = openDisplay();
    for (auto _ : state) {
        h->captureRows(300, 182);
        h->releaseArguments();  // the CaptureInfo cell of each call
    }
    reportBytes(state, 182 * 90);
}
BENCHMARK(BM_CaptureRows182);

}  // namespace
