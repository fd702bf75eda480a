/*
 * Measures what single drawing calls cost and prints the results as Markdown tables. A row's
 * prepare step sets up a host and hands back the call to be measured, so set-up stays out of the
 * figures. On the DOS image that call runs once with instructions counted, less the cost of a
 * NullEntry, and is divided by its units; on the native build it is repeated and timed. Each
 * measurement opens its own host, so no row sees another's pixels or modes. The variants take the
 * same counting path but find their units and rows by comparing the screen before and after.
 */
#include "bench/primitives.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/format.h"
#include "bench/scenes.h"
#include "bench/support/open_host.h"
#include "bench/variants.h"

namespace primitives {

namespace {

using Call = std::function<void(host::Host&)>;
using host::Host;
using host::i16;
using host::u16;
using host::u8;

// A call that needs nothing prepared.
std::function<Call(Host&)> just(Call call) {
    return [call](Host&) { return call; };
}

// The coordinates are captured by value, because the returned call runs long after this function
// has returned.
Call line(i16 x1, i16 y1, i16 x2, i16 y2) {
    return [=](Host& h) { h.line(x1, y1, x2, y2); };
}

// 20 lines of 50 characters at x = 19 (off the byte boundary), each line one TextAt.
Call bitmapText(Host& h) {
    // The string is placed while preparing, so the cost of copying it into host memory is not
    // counted; the call keeps only its address.
    const host::Far line = h.putText("The quick brown fox jumps over the lazy dog, 12345");
    return [line](Host& h) {
        // The rows' y runs from 40 to 268 in steps of 12. 20 rows of 50 characters make the 1000
        // units given in the table.
        for (int row = 0; row < 20; ++row) h.textAt(line, 19, i16(40 + 12 * row));
    };
}

// A 64 x 64 pattern of 8 bytes a row, drawn at the current position (0, 0).
std::function<Call(Host&)> bitmap(u16 orient) {
    return [orient](Host& h) -> Call {
        std::vector<u8> bits(8 * 64);
        // A fixed pattern, so every run draws the same bits: byte 9, for instance, is 9 * 37 + 1 *
        // 11 = 344, kept as 88.
        for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = u8(i * 37 + (i >> 3) * 11);
        const host::Far at = h.putBytes(bits);
        // The source is square, so 64 rows of 8 bytes hold for orientation 1 too, where columns
        // become rows. The zero displacement keeps repeated calls in the native timing on the same
        // spot.
        return [at, orient](Host& h) { h.putBitmap(at, 64, 8, 0, 0, 63, 63, orient); };
    };
}

// The entries follow the member order of Primitive. For PixelsSet rows the units column is a
// placeholder, since measure() counts the lit pixels instead. The first row's name must keep its
// NullEntry prefix, by which measure() recognises it.
const std::vector<Primitive> table = {
    //  call                                     unit         counted            units     hand   target
    {"NullEntry 1 2 3", "call", Units::Fixed, 1, 6, 30, just([](Host& h) { h.nullEntry(1, 2, 3); })},
    {"Line 100 0 100 695 (vertical)", "pixel", Units::PixelsSet, 0, 2.75, 5.5, just(line(100, 0, 100, 695))},
    {"Line 0 0 695 695 (45°)", "pixel", Units::PixelsSet, 0, 4.75, 9.5, just(line(0, 0, 695, 695))},
    {"Line 10 300 710 400 (shallow)", "pixel", Units::PixelsSet, 0, 8.8, 17.6, just(line(10, 300, 710, 400))},
    {"Line 300 20 400 670 (steep)", "pixel", Units::PixelsSet, 0, 10.4, 20.7, just(line(300, 20, 400, 670))},
    {"Line 710 300 10 400 (shallow, rising)", "pixel", Units::PixelsSet, 0, 8.8, 17.6, just(line(710, 300, 10, 400))},
    {"Line 400 20 300 670 (steep, leftward)", "pixel", Units::PixelsSet, 0, 10.4, 20.7, just(line(400, 20, 300, 670))},
    {"DashLine 10 300 710 400", "step", Units::Fixed, 701, 10.3, 20.6,
     just([](Host& h) { h.dashLine(10, 300, 710, 400); })},
    {"FillRect 0 0 719 695 in XOR mode", "pixel", Units::Fixed, 720.0 * 696, 0.04, 0.08,
     [](Host& h) -> Call {
         // The mode is set while preparing, so only the fill itself is counted.
         h.xorMode();
         return [](Host& h) { h.fillRect(0, 0, 719, 695); };
     }},
    {"TextAt 50 characters at x = 19, 20 rows", "char", Units::Fixed, 1000, 92, 184, bitmapText},
    {"PutBitmap 64 x 64, orientation 0", "pixel", Units::Fixed, 64 * 64, 0.37, 0.74, bitmap(0)},
    {"PutBitmap 64 x 64, orientation 1", "pixel", Units::Fixed, 64 * 64, 1.12, 2.24, bitmap(1)},
    {"SaveRect 0 100 719 279", "byte", Units::Fixed, 90 * 180, 0.35, 0.70,
     just([](Host& h) { h.saveRect(0, 100, 719, 279); })},
    {"Oval 360 348 200 200 1 (filled circle)", "pixel", Units::PixelsSet, 0, 0.14, 0.28,
     just([](Host& h) { h.oval(360, 348, 200, 200, 1); })},
    {"WideLine 100 150 620 450 31 1", "pixel", Units::PixelsSet, 0, 0.74, 1.5,
     just([](Host& h) { h.wideLine(100, 150, 620, 450, 31, 1); })},
    // A band 65523 wide under a reversed window: it shows nothing, so the
    // call costs its set-up alone (the corners, their bounds, the window's
    // test), not the band's 23 000 steps.
    {"WideLine 0 0 -14 -14 -14 1, window 27 127 1 0 (reversed)", "call", Units::Fixed, 1, 110, 220,
     [](Host& h) -> Call {
         // With nothing drawn there are no pixels to divide by, so this row counts the whole call
         // as one fixed unit.
         h.setWindow(27, 127, 1, 0);
         return [](Host& h) { h.wideLine(0, 0, -14, -14, -14, 1); };
     }},
    {"StrokeAt \"Stroke text, size 4\" 20 300 4", "pixel", Units::PixelsSet, 0, 17, 34,
     [](Host& h) -> Call {
         const host::Far text = h.putText("Stroke text, size 4");
         return [text](Host& h) { h.strokeAt(text, 20, 300, 4); };
     }},
};

// Counts every lit pixel on the screen, not just those of the last call, so the figure is right
// only if the screen was blank and prepare drew nothing.
double pixelsSet(const Host& h) {
    double n = 0;
    for (unsigned y = 0; y < unsigned(scenes::kHeight); ++y)
        for (unsigned x = 0; x < unsigned(scenes::kWidth); ++x) n += h.pixel(x, y);
    return n;
}

// The instructions of one call on a fresh host.
std::uint64_t counted(Host& h, const Call& call) {
    // Counting is on only around the call, and the difference of two readings is taken, so
    // whatever the counter held before does not matter.
    h.backend().setCountingInstructions(true);
    const std::uint64_t before = h.backend().instructionsExecuted();
    call(h);
    const std::uint64_t executed = h.backend().instructionsExecuted() - before;
    h.backend().setCountingInstructions(false);
    return executed;
}

// Returns 0 when the DOS image cannot run; the callers' own measurements then have no DOS backend
// to work with either.
std::uint64_t nullEntryInstructions() {
    std::string why;
    auto backend = host::makeDosBackend(why);
    if (!backend) return 0;
    auto h = scenes::openHost(std::move(backend));
    return counted(*h, [](Host& h) { h.nullEntry(1, 2, 3); });
}

// The fastest of a few runs of enough calls to fill about 20 ms.
double nativeNanoseconds(const Primitive& p) {
    // One host serves all the runs, so the call is repeated over its own earlier output.
    auto h = scenes::openHost(host::makeNativeBackend());
    const Call call = p.prepare(*h);
    using Clock = std::chrono::steady_clock;
    int calls = 1;
    double best = 1e30;
    for (int run = 0; run < 7; ++run) {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i) call(*h);
        const double ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
        best = std::min(best, ns / calls);
        // Only the first two runs may raise the count. If the single call of run 0 takes 1000 ns,
        // run 1 makes 2e7 / 1000 = 20 000 calls. The floor of 1 ns avoids dividing by zero and
        // caps the count at 20 million; the outer max keeps it from shrinking.
        if (ns < 2e7 && run < 2) calls = std::max(calls, int(2e7 / std::max(ns / calls, 1.0)));
    }
    return best;
}

// About three significant digits: 184 stays 184, 17.6 stays 17.6 and 0.14 stays 0.14.
std::string figure(double v) {
    char text[32];
    if (v >= 100) std::snprintf(text, sizeof text, "%.0f", v);
    else if (v >= 10) std::snprintf(text, sizeof text, "%.1f", v);
    else std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

// One variant on the DOS image: its instructions beyond a NullEntry's per
// unit, and its units and rows; false when the image cannot run.
struct VariantFigures {
    double units = 0, rows = 0, perUnit = 0, hand = 0;
};

bool measureVariant(const variants::Variant& v, std::uint64_t fixed, VariantFigures& out) {
    std::string why;
    auto backend = host::makeDosBackend(why);
    if (!backend) return false;
    host::Host h(std::move(backend), bench_support::keptArguments());
    variants::open(h);
    const variants::Call call = v.prepare(h);
    // Taken after prepare, so anything that drew is not mistaken for the call's effect.
    const variants::Snapshot before = variants::snapshot(h);
    const std::uint64_t executed = counted(h, call);
    const variants::Effect effect = variants::compare(before, variants::snapshot(h));
    out.units = v.counted == variants::Units::Changed ? effect.pixels : v.units;
    out.rows = v.rows > 0 ? v.rows : effect.rows;
    // The counts are unsigned, so the min stops a call cheaper than a NullEntry from wrapping
    // round: 40 against 50 gives 0. The max covers a call that changed no pixels.
    out.perUnit = double(executed - std::min(executed, fixed)) / std::max(out.units, 1.0);
    out.hand = variants::handPerUnit(v, out.units, out.rows);
    return true;
}

}  // namespace

const std::vector<Primitive>& all() { return table; }

Measured measure(const Primitive& p) {
    Measured m;
    std::string why;
    if (auto backend = host::makeDosBackend(why)) {
        auto h = scenes::openHost(std::move(backend));
        const Call call = p.prepare(*h);
        const std::uint64_t executed = counted(*h, call);
        // The NullEntry row shows the fixed cost itself, so nothing is taken off it; otherwise it
        // would come out as 0.
        const bool isNull = p.call.rfind("NullEntry", 0) == 0;
        const std::uint64_t fixed = isNull ? 0 : nullEntryInstructions();
        m.units = p.counted == Units::PixelsSet ? pixelsSet(*h) : p.units;
        m.dosPerUnit = double(executed - std::min(executed, fixed)) / std::max(m.units, 1.0);
    } else {
        // Goes to stderr to keep the Markdown on stdout intact. dosPerUnit stays at -1, which no
        // real measurement can give, as the difference above never falls below 0.
        std::fprintf(stderr, "DOS image not measured: %s\n", why.c_str());
    }
    // Without the DOS image the lit pixels are counted on the native build, so the units column is
    // still filled.
    if (p.counted == Units::PixelsSet && m.dosPerUnit < 0) {
        auto h = scenes::openHost(host::makeNativeBackend());
        p.prepare(*h)(*h);
        m.units = pixelsSet(*h);
    } else if (p.counted == Units::Fixed) {
        m.units = p.units;
    }
    m.nativeNs = nativeNanoseconds(p);
    return m;
}

void printVariants() {
    std::printf("\nVariants: each primitive's grid of cases (bench/variants.cpp). DOS x86/unit: the image's\n"
                "instructions for the one call, less a NullEntry's, over its units.\n\n");
    std::printf("| call | unit | units | rows | DOS x86/unit | hand | target | met | over |\n");
    std::printf("|---|---|--:|--:|--:|--:|--:|:-:|--:|\n");
    const std::uint64_t fixed = nullEntryInstructions();
    int met = 0, measured = 0;
    const auto& rows = variants::all();
    for (const variants::Variant& v : rows) {
        VariantFigures f;
        // A variant that could not run gets dashes and is left out of the measured count, but
        // still belongs to the total in the closing line.
        if (!measureVariant(v, fixed, f)) {
            std::printf("| %s | %s | – | – | – | – | – | – | |\n", v.call.c_str(), v.unit.c_str());
            continue;
        }
        // The over column is filled only on a miss: 30 per unit against a hand figure of 10 has a
        // target of 20 and shows × 1.5.
        const double target = 2 * f.hand;
        const bool ok = f.perUnit <= target;
        ++measured;
        met += ok;
        std::printf("| %s | %s | %.0f | %.0f | %s | %s | ≤ %s | %s | %s |\n", v.call.c_str(), v.unit.c_str(), f.units,
                    f.rows, figure(f.perUnit).c_str(), figure(f.hand).c_str(), figure(target).c_str(),
                    ok ? "yes" : "no", ok ? "" : ("× " + figure(f.perUnit / target)).c_str());
        // Rows can take a while, so each is shown as soon as it is ready.
        std::fflush(stdout);
    }
    std::printf("\n%d of %zu variants meet their target (%d measured on the DOS image).\n", met, rows.size(),
                measured);
    std::printf("units: the pixels the call changed, or the pixels, characters, bytes or calls it was given;\n"
                "rows: the screen rows it changed, or the glyph, bitmap or copied rows it was given. hand:\n"
                "(per call + per row x rows + per unit x units) / units, from each family's loop\n"
                "(docs/performance.md); the target is twice that; over: the measure over the target.\n");
}

bool printTable() {
    std::printf("| call | unit | units | DOS x86/unit | hand | target | met | native |\n");
    std::printf("|---|---|--:|--:|--:|--:|:-:|--:|\n");
    bool allMet = true;
    for (const Primitive& p : table) {
        const Measured m = measure(p);
        const bool measured = m.dosPerUnit >= 0, met = measured && m.dosPerUnit <= p.target;
        // An unmeasured row counts as not met, so the result is false whenever the DOS image
        // cannot run.
        allMet = allMet && met;
        std::printf("| %s | %s | %.0f | %s | %s | ≤ %s | %s | %s |\n", p.call.c_str(), p.unit.c_str(), m.units,
                    measured ? figure(m.dosPerUnit).c_str() : "–", figure(p.hand).c_str(),
                    figure(p.target).c_str(), measured ? (met ? "yes" : "no") : "–", bench_format::duration(m.nativeNs).c_str());
        std::fflush(stdout);
    }
    std::printf("\nLower is better. DOS x86 / unit: the instructions the emulator counts for the one call,\n"
                "less a NullEntry's (all but its own row), over its units. hand: an estimate for careful\n"
                "hand-written real-mode code making the same port writes; the target is twice that.\n"
                "native: one call on the native build, the fastest of 7 runs.\n");
    // The variants are printed for information; their misses do not change the returned result.
    printVariants();
    return allMet;
}

}  // namespace primitives
