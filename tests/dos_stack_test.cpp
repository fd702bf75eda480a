// The DOS image runs every entry on a stack of its own at the end of the
// image, right above its data, and so does every interrupt that arrives
// during a call. The deepest calls the suite and the fuzz inputs know must
// use at most kDeepest bytes of it and leave kFree bytes for interrupt
// handlers (docs/dos-image.md states the figures a host can count on). Each call runs on a freshly marked stack;
// the lowest byte it changed gives its depth.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "fuzz/program.h"
#include "fuzz/replay.h"
#include "host/entries.h"
#include "host/host.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kDeepest = 512;
constexpr unsigned kFree = 768;
constexpr std::uint8_t kMark = 0xE5;

// The stack is the image's uninitialised part, right after its load module.
struct StackWatch {
    host::u32 bottom = 0;
    unsigned bytes = 0;
    unsigned deepest = 0;
    std::string where;

    explicit StackWatch(host::Host& h) {
        const host::DriverImage& image = h.backend().image();
        bottom = sim::linear(h.loadSegment(), 0) + host::u32(image.module.size());
        bytes = 16u * image.extraParagraphs;
    }
    void mark(host::Host& h) const {
        for (unsigned i = 0; i < bytes; ++i) h.pc().poke8(bottom + i, kMark);
    }
    // The bytes the call since mark() used, kept when the deepest so far.
    void measure(host::Host& h, const std::string& call) {
        unsigned untouched = 0;
        while (untouched < bytes && h.pc().read8(bottom + untouched) == kMark) ++untouched;
        if (bytes - untouched > deepest) {
            deepest = bytes - untouched;
            where = call;
        }
    }
    void expectRoom(const char* over) const {
        ASSERT_GT(bytes, 0u) << "the image has no uninitialised stack";
        std::printf("%s: the deepest call (%s) used %u of %u stack bytes, %u stay free\n", over, where.c_str(),
                    deepest, bytes, bytes - deepest);
        EXPECT_LE(deepest, kDeepest) << "the deepest call: " << where;
        EXPECT_GE(bytes - deepest, kFree) << "the deepest call: " << where;
    }
};

std::unique_ptr<host::Host> dosHost() {
    std::string why;
    auto backend = host::makeDosBackend(why);
    if (!backend) return nullptr;
    return std::make_unique<host::Host>(std::move(backend));
}

TEST(DosStack, DeepestChainsLeaveRoomForInterrupts) {
    auto hp = dosHost();
    ASSERT_TRUE(hp) << "no DOS image";
    host::Host& h = *hp;
    h.openDisplay(4);
    h.setWindow(0, 0, 719, 695);
    StackWatch watch(h);
    auto run = [&](const char* call, auto&& f) {
        watch.mark(h);
        f();
        watch.measure(h, call);
    };

    // The deepest chains: a filled wide oval (oval, wide line, round ends),
    // wide lines with round ends, wide arcs, stroke and bitmap text, bold
    // lines, turned bitmaps, the cursor, the screen copies.
    run("Oval 300 300 200 40 1", [&] { h.oval(300, 300, 200, 40, 1); });
    run("Oval 300 300 40 200 1", [&] { h.oval(300, 300, 40, 200, 1); });
    run("WideLine 10 10 600 400 41 2", [&] { h.wideLine(10, 10, 600, 400, 41, 2); });
    run("WideArc 360 348 200 100 500 100 100 61", [&] { h.wideArc(360, 348, 200, 100, 500, 100, 100, 61); });
    run("StrokeAt at size 5", [&] { h.strokeAt(h.putText("Deep \x01\x02 text"), 20, 600, 5); });
    run("StrokeAt at size -3", [&] { h.strokeAt(h.putText("Down"), 700, 20, -3); });
    run("TextAt", [&] { h.textAt(h.putText("\xC1\xC2 bitmap text"), 10, 680); });
    run("BoldLine 0 0 719 695", [&] { h.boldLine(0, 0, 719, 695); });
    const std::vector<std::uint8_t> bits(8 * 16, 0xA5);
    for (host::u16 orient = 0; orient < 8; ++orient) {
        h.moveTo(100, 100);
        run("PutBitmap", [&] { h.putBitmap(h.putBytes(bits), 16, 8, 0, 0, 63, 15, orient); });
    }
    run("PlaceCursor", [&] { h.placeCursor(1, 200, 200); });
    run("SetCursorStyle", [&] { h.setCursorStyle(1, 20); });
    run("PlaceCursor", [&] { h.placeCursor(1, 300, 300); });
    run("SaveRect", [&] { h.saveRect(0, 0, 719, 100); });
    run("RestoreRect", [&] { h.restoreRect(); });
    run("CaptureRows", [&] { h.captureRows(600, 96); });
    watch.expectRoom("the suite's deepest chains");
}

// Every fuzz input kept in the tree (the examples among them), call by call.
TEST(DosStack, FuzzInputsLeaveRoomForInterrupts) {
    fuzz::HostPool pool("dos");
    std::unique_ptr<StackWatch> watch;
    unsigned inputs = 0;
    for (const char* dir : {"corpus", "findings"}) {
        const fs::path folder = fs::path(GM_SOURCE_DIR) / "fuzz" / dir;
        if (!fs::exists(folder)) continue;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (!e.is_regular_file() || e.path().extension() == ".md") continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            const fuzz::Program program =
                fuzz::decode({reinterpret_cast<const fuzz::u8*>(bytes.data()), bytes.size()});
            const std::string input = std::string(dir) + "/" + e.path().filename().string();
            const fuzz::Outcome o = fuzz::runProgram(pool, program, [&](std::size_t step, host::Host& h, bool done) {
                if (!watch) watch = std::make_unique<StackWatch>(h);
                if (!done) return watch->mark(h);
                const fuzz::Step& s = program.steps[step];
                if (s.kind == fuzz::Step::Kind::Call && s.slot < host::kEntryCount)
                    watch->measure(h, input + " step " + std::to_string(step + 1) + ", " +
                                          std::string(host::kEntries[s.slot].name));
            });
            EXPECT_TRUE(o.ok()) << input << ": " << o.error;
            ++inputs;
        }
    }
    ASSERT_GT(inputs, 0u) << "no fuzz inputs found";
    ASSERT_TRUE(watch) << "no call ran";
    watch->expectRoom("the fuzz inputs");
}

}  // namespace
