// The typed API, through the headers a program includes (gmdrv/, namespace
// gmdrv): the named flags and direct data of the overloads draw what the
// entries draw with the bare words and host buffers they stand for, and
// runScriptText keeps the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gmdrv/host.h"
#include "gmdrv/picture.h"
#include "gmdrv/runner.h"
#include "host/picture.h"
#include "tests/support/backends.h"
#include "tests/support/test_dir.h"

namespace {

// Checks two ways into the driver, once for each back end name that the instantiation at the end
// supplies as the test parameter. One test runs a table of paired drawings, each half of a pair on
// a machine of its own, and compares the display memory they leave. The other passes scripts to
// gmdrv::runScriptText, choosing the back end through the run options, and compares the returned
// screen with a written picture and with later runs. The tests share no state.
class TypedApi : public testing_support::OnEachBackend {};

// Draws with one way and the other on two fresh hosts; the display memory
// and the position must come out the same, and the picture not blank.
TEST_P(TypedApi, OverloadsDrawAsTheBareEntries) {
    using Draw = std::function<void(host::Host&)>;
    // The bitmap and point list entries capture this array and the next by reference, so both must
    // outlive the table of cases.
    const std::array<host::u8, 6> bits = {0xFF, 0x81, 0xBD, 0xA5, 0x81, 0xFF};
    // Four x, y pairs: the bare call passes that count, 4, beside its own copy of the words, so
    // the two lists must change together.
    const std::array<host::i16, 8> points = {300, 300, 4, 0, 0, 4, 8, 8};
    struct Case {
        const char* name;
        Draw named, bare;
    };
    // Each pair must agree in every other argument. The bare numbers pin the flags' values, for
    // example 2 for Band::RoundEnds, and the bare Z calls give the length without the ending zero:
    // 10 for "zero ended".
    const Case cases[] = {
        {"oval filled", [](host::Host& h) { h.oval(360, 348, 80, 40, gmdrv::Fill::Filled); },
         [](host::Host& h) { h.oval(360, 348, 80, 40, 1); }},
        {"oval outline", [](host::Host& h) { h.ovalRel(10, 10, 30, 30, gmdrv::Fill::Outline); },
         [](host::Host& h) { h.ovalRel(10, 10, 30, 30, 0); }},
        {"band, round ends", [](host::Host& h) { h.wideLine(50, 50, 600, 400, 15, gmdrv::Band::RoundEnds); },
         [](host::Host& h) { h.wideLine(50, 50, 600, 400, 15, 2); }},
        {"band outline", [](host::Host& h) { h.wideLineRel(300, 100, 9, gmdrv::Band::Outline); },
         [](host::Host& h) { h.wideLineRel(300, 100, 9, 0); }},
        {"bitmap turned",
         [&bits](host::Host& h) { h.putBitmap(bits, 8, 1, 100, 100, 7, 5, gmdrv::Orientation::QuarterTurnLeft); },
         [&bits](host::Host& h) { h.putBitmap(h.putBytes(bits), 8, 1, 100, 100, 7, 5, 1); }},
        {"point list", [&points](host::Host& h) { h.pointList(points); },
         [](host::Host& h) {
             const host::u16 words[] = {300, 300, 4, 0, 0, 4, 8, 8};
             h.pointList(4, h.putWords(words));
         }},
        {"text", [](host::Host& h) { h.textAt("Typed text", 40, 40); },
         [](host::Host& h) { h.textAt(h.putText("Typed text"), 40, 40); }},
        {"text, relative", [](host::Host& h) { h.textRel("rel", 5, 5); },
         [](host::Host& h) { h.textRel(h.putText("rel"), 5, 5); }},
        {"stroke text", [](host::Host& h) { h.strokeAt("gmdrv", 200, 500, 3); },
         [](host::Host& h) { h.strokeAt(h.putText("gmdrv"), 200, 500, 3); }},
        {"stroke text, relative", [](host::Host& h) { h.strokeRel("r", 20, 0, 2); },
         [](host::Host& h) { h.strokeRel(h.putText("r"), 20, 0, 2); }},
        {"text Z", [](host::Host& h) { h.textAtZ("zero ended", 40, 80); },
         [](host::Host& h) { h.textAtZ(10, h.putTextZ("zero ended"), 40, 80); }},
        {"text Z, relative", [](host::Host& h) { h.textRelZ("z", 8, 8); },
         [](host::Host& h) { h.textRelZ(1, h.putTextZ("z"), 8, 8); }},
        {"stroke text Z", [](host::Host& h) { h.strokeAtZ("Z text", 100, 600, 2); },
         [](host::Host& h) { h.strokeAtZ(6, h.putTextZ("Z text"), 100, 600, 2); }},
        {"stroke text Z, relative", [](host::Host& h) { h.strokeRelZ("zz", 10, 10, 1); },
         [](host::Host& h) { h.strokeRelZ(2, h.putTextZ("zz"), 10, 10, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<host::u8>> memory;
        for (const Draw* draw : {&c.named, &c.bare}) {
            // A new machine for each way, so the second starts from neither the pixels nor the
            // position the first left.
            auto h = fresh();
            ASSERT_EQ(h->openDisplay(1).error, 0);
            h->setWindow(0, 0, 719, 695);
            // The relative entries need the same known starting point on both machines.
            h->moveTo(300, 200);
            (*draw)(*h);
            const host::u8* vram = h->pc().adapter().vram();
            // Copied because the host goes at the end of this pass; index 0 is the named way, 1
            // the bare one.
            memory.emplace_back(vram, vram + 0x20000);
        }
        EXPECT_TRUE(memory[0] == memory[1]) << "the two ways drew differently";
        // Equality alone would also pass if both ways drew nothing, which leaves all 0x20000 bytes
        // zero.
        EXPECT_NE(std::count(memory[0].begin(), memory[0].end(), 0), 0x20000) << "nothing was drawn";
    }
}

// runScriptText keeps the screen after the last call run: the picture the
// same run writes with --pbm, also when a later line fails, and none when
// no call ran.
TEST_P(TypedApi, RunScriptTextKeepsTheScreen) {
    gmdrv::RunOptions options;
    // Any name but "dos" selects Native.
    options.backend = GetParam() == "dos" ? gmdrv::BackendChoice::Dos : gmdrv::BackendChoice::Native;
    options.outputs.pbm = testing_support::freshPath("typed_api_test", "screen.pbm");
    const std::string drawing = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 695 695\n";
    const gmdrv::RunResult r = gmdrv::runScriptText(drawing, options);
    ASSERT_EQ(r.status, gmdrv::kExitOk) << r.err;
    EXPECT_TRUE(r.screen == host::readPbm(options.outputs.pbm));
    // (700, 10) lies off the diagonal, so a screen lit all over fails too.
    EXPECT_TRUE(r.screen.at(0, 0) && r.screen.at(695, 695) && !r.screen.at(700, 10));

    // Only the back end is carried over, so the later runs name no picture file.
    gmdrv::RunOptions plain;
    plain.backend = options.backend;
    gmdrv::RunOptions strict = plain;
    strict.strict = true;
    // Nine points are announced but two values given; this shows only when the call is reached,
    // after the line is drawn.
    const gmdrv::RunResult failed = gmdrv::runScriptText(drawing + "PointList 9 {1 1}\n", strict);
    EXPECT_EQ(failed.status, gmdrv::kExitBadScript) << "stopped at the short point list";
    EXPECT_TRUE(failed.screen == r.screen) << "the line drawn before it";
    const gmdrv::RunResult stopped = gmdrv::runScriptText(drawing + "FillRect 0 0 -1\n", plain);
    EXPECT_EQ(stopped.status, gmdrv::kExitBadScript) << "a bad line stops before the first call";
    EXPECT_TRUE(stopped.screen.bits.empty());
    // An empty script succeeds, so an ok status does not promise a picture.
    const gmdrv::RunResult nothing = gmdrv::runScriptText("", plain);
    EXPECT_EQ(nothing.status, gmdrv::kExitOk);
    EXPECT_TRUE(nothing.screen.bits.empty());
}

}  // namespace

GM_ON_EACH_BACKEND(TypedApi);
