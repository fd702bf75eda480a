// Long runs: the host memory of arguments is used again once a call is
// done with it, in the runner and in the typed API, on every back end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/runner.h"
#include "tests/support/backends.h"

namespace {

std::string repeated(const std::string& line, unsigned times) {
    std::string out;
    out.reserve(line.size() * times);
    for (unsigned i = 0; i < times; ++i) out += line;
    return out;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class LongRuns : public testing_support::OnEachBackend {
protected:
    host::RunResult run(const std::string& script) {
        host::RunOptions options;
        options.backend = GetParam() == "dos" ? host::BackendChoice::Dos : host::BackendChoice::Native;
        return host::runScriptText(script, options, "long.calls");
    }
};

// Each of these calls' arguments needs a paragraph or two of host memory:
// thousands of them use the whole area many times over.
TEST_P(LongRuns, ScriptOfManyPointerCallsRuns) {
    struct Case {
        const char* line;
        unsigned times;
        const char* result;  // printed once a call, or "" for none
    } cases[] = {
        {"GetExtent out out\n", 9000, "GetExtent out1=719 out2=695\n"},
        {"TextAt \"A\" 10 10\n", 9000, ""},
        {"CaptureRows 0 1 out\n", 9000, "CaptureRows out1=0,"},
        {"PointList 1 {5 5}\n", 9000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const host::RunResult r =
            run("OpenDisplay out 1 out\nSetWindow 0 0 719 695\n" + repeated(c.line, c.times) + "GetExtent out out\n");
        ASSERT_EQ(r.status, host::kExitOk) << r.err.substr(0, 400);
        EXPECT_EQ(r.err, "");
        const std::string last = "GetExtent out1=719 out2=695\n";
        ASSERT_TRUE(r.out.ends_with(last)) << r.out.substr(r.out.size() - 200);
        if (*c.result) {
            EXPECT_EQ(occurrences(r.out.substr(0, r.out.size() - last.size()), c.result), c.times);
        }
    }
}

// A large argument after many small ones still finds room, and a bitmap of
// the largest size the host places runs again and again.
TEST_P(LongRuns, LargeArgumentsAfterManySmallOnes) {
    const std::string bitmap = "PutBitmap [" + repeated("FF ", 0xFFF0) + "] 1 1 0 0 7 0 0\n";
    const host::RunResult r = run("OpenDisplay out 1 out\nSetWindow 0 0 719 695\n" +
                                  repeated("GetExtent out out\n", 3000) + repeated(bitmap, 4) +
                                  repeated("GetExtent out out\n", 3000));
    ASSERT_EQ(r.status, host::kExitOk) << r.err.substr(0, 400);
    EXPECT_EQ(occurrences(r.out, "GetExtent out1=719 out2=695\n"), 6000u);
}

// The typed methods: their own out cells and, unless kept, the buffers of
// their pointer arguments go back after the call.
TEST_P(LongRuns, TypedMethodsReleaseWhatTheyTake) {
    auto h = fresh();
    h->openDisplay(1);
    h->setWindow(0, 0, 719, 695);
    for (unsigned i = 0; i < 9000; ++i) {
        host::i16 x = 0, y = 0;
        h->getExtent(x, y);
        ASSERT_EQ(x, 719) << "call " << i;
        ASSERT_EQ(y, 695) << "call " << i;
        h->textAt(h->putText("A"), 10, 10);
        h->pointList(1, h->putWords(std::vector<host::u16>{5, 5}));
        ASSERT_EQ(h->captureRows(0, 1).bytesPerRow, 90u) << "call " << i;
    }
    EXPECT_EQ(h->openDisplay(1).error, 0);

    // A buffer given to one call is gone after it: a second call with it is
    // refused before it reaches the driver.
    const host::Far text = h->putText("AB");
    h->textAt(text, 10, 10);
    EXPECT_FALSE(h->holds(text));
    try {
        h->textAt(text, 10, 10);
        ADD_FAILURE() << "a released buffer was passed";
    } catch (const host::HostError& e) {
        EXPECT_NE(std::string(e.what()).find("TextAt: a pointer argument at "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("released after an earlier call"), std::string::npos) << e.what();
    }

    // Kept, one buffer serves many calls.
    host::HostConfig config;
    config.keepArguments = true;
    auto kept = fresh(config);
    const host::Far shared = kept->putText("AB");
    kept->setWindow(0, 0, 719, 695);
    for (int i = 0; i < 3; ++i) kept->textAt(shared, 10, 10);
    EXPECT_TRUE(kept->holds(shared));
}

// The DOS back end makes its emulator afresh now and then in a long run:
// the driver, its state and the instruction counts go on as before.
TEST_P(LongRuns, DriverGoesOnAcrossTensOfThousandsOfCalls) {
    auto h = fresh();
    h->openDisplay(1);
    h->setWindow(0, 0, 719, 695);
    h->backend().setCountingInstructions(true);
    auto lineCost = [&] {
        const std::uint64_t before = h->backend().instructionsExecuted();
        h->line(10, 10, 200, 50);
        return h->backend().instructionsExecuted() - before;
    };
    const std::uint64_t first = lineCost();
    for (unsigned i = 0; i < 40000; ++i) h->moveRel(1, 0);
    EXPECT_EQ(lineCost(), first);
    EXPECT_EQ(h->getScale(), 1u);
    EXPECT_TRUE(h->pixel(200, 50));
    h->moveTo(0, 0);
    h->lineRel(5, 0);
    EXPECT_TRUE(h->pixel(5, 0)) << "the position the driver keeps";
}

GM_ON_EACH_BACKEND(LongRuns);

// The allocator: released memory is taken again only once the area above
// the last allocation is used up.
TEST(HostMemory, ReleasedMemoryIsReusedAfterTheAreaAbove) {
    host::Host h(host::makeNativeBackend());
    h.load();
    const host::Far a = h.alloc(32), b = h.alloc(32), c = h.alloc(32);
    EXPECT_EQ(b.linear(), a.linear() + 32);
    h.release(b);
    EXPECT_FALSE(h.holds(b));
    const host::Far d = h.alloc(16);
    EXPECT_EQ(d.linear(), c.linear() + 32) << "taken above, not in the gap";
    std::vector<host::u32> later;
    for (;;) {
        try {
            later.push_back(h.alloc(16).linear());
        } catch (const host::HostError& e) {
            EXPECT_NE(std::string(e.what()).find("host memory for arguments is used up (16 bytes asked"),
                      std::string::npos)
                << e.what();
            break;
        }
    }
    ASSERT_GE(later.size(), 2u);
    // Up to the area's end, then the gap.
    EXPECT_EQ(later[later.size() - 3], (host::u32(host::kHostDataEnd) << 4) - 16);
    EXPECT_EQ(later[later.size() - 2], b.linear());
    EXPECT_EQ(later.back(), b.linear() + 16);
    EXPECT_TRUE(h.holds(a) && h.holds(c) && h.holds(d));
}

}  // namespace
