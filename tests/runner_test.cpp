// The script runner against a stand-in driver whose every answer the test
// knows: what reaches the driver, what is printed, when the run stops, which
// files are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/host.h"
#include "host/outputs.h"
#include "host/picture.h"
#include "host/runner.h"
#include "tests/support/test_dir.h"

namespace {

using host::u16;
using host::u8;

// Offsets inside the image, chosen so that nothing overlaps: the notice takes 18 bytes from 16 and
// ends before 40, the ident text takes 8 and ends before 64, and the table has room for 96
// two-byte entries before the routines at 0x100. Offset 0 must stay free of routines, because
// farCall takes it as the load entry.
constexpr u16 kNoticeAt = 16, kIdentAt = 40, kTableAt = 64, kRoutinesAt = 0x100;
constexpr u16 kInterface = 0x0102, kDevice = 7, kLoadAx = 0x55;
constexpr u16 kWorkSeg = 0x8000;
constexpr unsigned kShowIdent = 5, kCloseDisplay = 1, kOpenDisplay = 0, kGetWorkBuffer = 4,
                   kSetColor = 8, kLine = 28;

// What each call made the stand-in see.
struct SeenCall {
    unsigned slot = 0;
    // The first word pushed comes first, so the words read in the order of the script's arguments;
    // a far pointer takes two, segment then offset.
    std::vector<u16> words;                 // push order
    // Taken before the out cells are filled, so a test can see what the host had put there.
    std::vector<std::vector<u8>> pointed;   // 4 bytes at each far pointer, before the call
    std::vector<host::u32> pointers;        // their linear addresses
    u8 biosMode = 0, biosPage = 0;
};

// Held by shared_ptr from both the back end and the test, so the test can still read it once the
// runner has let go of its back end.
struct Log {
    std::vector<SeenCall> calls;
    u16 loadMagic = 0;
    u16 loadSeg = 0;
    u16 freeAtLoad = 0;  // paragraphs of the last DOS block when free
};

// The values the stand-in puts in the K-th out cell (counted from 1).
u8 outByte(unsigned k) { return u8(0xA0 + k); }
// The three kinds of out cell get values in different ranges, so a mix-up shows in the printed
// line: cell 2 is 162 as a byte and 1002 as a word, and an info cell 1 holds 100, 101, 102.
u16 outWord(unsigned k) { return u16(1000 + k); }
u16 outInfo(unsigned k, unsigned i) { return u16(100 * k + i); }
// The high byte is set on purpose for the byte-sized results: slot 7 returns 0x1207, and the
// runner must print 7 for GetColor.
u16 resultAx(unsigned slot) { return u16(0x1200 + slot); }
u16 resultDx(unsigned slot, bool opened) { return slot == kGetWorkBuffer ? (opened ? kWorkSeg : 0) : u16(0x3400 + slot); }
// The product is cut to a byte, so the pattern wraps: byte 37 is 260 - 256 = 4. As 7 is odd, 256
// neighbouring bytes all differ and a shifted copy is noticed.
u8 workByte(unsigned i) { return u8(i * 7 + 1); }

// A driver image of one table and one far return per slot; the back end
// answers each call by the rules above.
class StandIn final : public host::Backend {
public:
    // Fills the whole image with 0xCB, the x86 far return, then lays the texts and the table over
    // it. The routine area needs two bytes per slot, which fixes the image's size.
    explicit StandIn(std::shared_ptr<Log> log) : log_(std::move(log)) {
        auto& m = image_.module;
        m.assign(kRoutinesAt + 2 * host::kEntryCount, 0xCB);
        place(kNoticeAt, "stand-in notice\r\n$");
        place(kIdentAt, "ident\r\n$");
        // Gives each slot its own offset, so that farCall can tell from ip alone which one was
        // called: slot 28 lies at 0x138, and (0x138 - 0x100) / 2 is 28 again.
        for (unsigned s = 0; s < host::kEntryCount; ++s) put16(kTableAt + 2 * s, u16(kRoutinesAt + 2 * s));
    }
    const char* name() const override { return "stand-in"; }
    const host::DriverImage& image() const override { return image_; }

    // Plays the driver's side of a far call without executing the image. On entry ss:sp points at
    // the return address with the arguments above it; on success the registers are left as after a
    // far return that drops the arguments, and the result is an empty string. A text in return
    // means that the call failed.
    std::string farCall(sim::Machine& pc, host::Registers& r) override {
        // Skips the return offset and segment, two bytes each; the sum is cut to 16 bits because
        // sp wraps within its segment.
        const host::u32 args = sim::linear(r.ss, u16(r.sp + 4));
        // The load entry takes one far pointer, hence 4 bytes. Other entries get their own count
        // from host::kEntries.
        unsigned pops = 4;
        if (r.ip == 0) {
            load(pc, r, args);
        } else {
            const unsigned slot = (r.ip - kRoutinesAt) / 2;
            pops = host::kEntries[slot].pops();
            // Fails before entry() runs, so this call is not logged and the registers keep their
            // values from the call.
            if (slot == kCloseDisplay) return "stand-in failure";
            entry(pc, r, slot, args);
        }
        // From here on a far return with a pop count is acted out: ip and cs come from the stack,
        // then sp moves past those 4 bytes and the arguments. Both words must be read before sp
        // changes.
        const host::u32 top = sim::linear(r.ss, r.sp);
        r.ip = pc.read16(top);
        r.cs = pc.read16(top + 2);
        r.sp = u16(r.sp + 4 + pops);
        return {};
    }

private:
    // Copies without a bounds check, so the image must have its full size before the first use.
    // The texts end in "$", the end mark of DOS function 09h, and not in a zero.
    void place(u16 at, std::string_view s) { std::copy(s.begin(), s.end(), image_.module.begin() + at); }
    // Stores the low byte first, as the 8086 reads words.
    void put16(u16 at, u16 v) {
        image_.module[at] = u8(v);
        image_.module[at + 1] = u8(v >> 8);
    }
    // Prints through the machine's DOS service, function 09h with the text at ds:dx, so the output
    // passes through the simulated interrupt and also shows in the trace.
    static void print(sim::Machine& pc, u16 seg, u16 off) {
        sim::ServiceRegs s;
        s.ax = 0x0900;
        s.ds = seg;
        s.dx = off;
        pc.int21(s);
    }

    // Answers the load call. Its argument is a far pointer, offset word first, to a block in which
    // the host passes the magic at +6 and the driver returns its interface number at +0, the
    // table's offset and segment at +2 and +4, and the device at +8.
    void load(sim::Machine& pc, host::Registers& r, host::u32 args) {
        const host::u32 block = sim::linear(pc.read16(args + 2), pc.read16(args));
        log_->loadMagic = pc.read16(block + 6);
        // The image runs in the segment where the host placed it, which is known only now; the
        // load line's table address is checked against it.
        log_->loadSeg = r.cs;
        const std::vector<sim::Machine::Block> blocks = pc.dosBlocks();
        // Owner 0 marks a free block. If the last block is in use, freeAtLoad keeps its 0.
        if (!blocks.empty() && blocks.back().owner == 0) log_->freeAtLoad = blocks.back().paragraphs;
        pc.write16(block + 0, kInterface);
        pc.write16(block + 2, kTableAt);
        pc.write16(block + 4, r.cs);
        pc.write16(block + 8, kDevice);
        print(pc, r.cs, kNoticeAt);
        r.ax = kLoadAx;
    }

    // Logs the call as it arrived, then fills the out cells and sets the results. The order
    // matters: the bytes behind the pointers must be recorded before anything is written through
    // them.
    void entry(sim::Machine& pc, host::Registers& r, unsigned slot, host::u32 args) {
        const host::EntryInfo& e = host::kEntries[slot];
        SeenCall seen{slot, {}, {}, {}, pc.biosMode(), pc.biosPage()};
        const unsigned n = e.pops() / 2;
        // The stack grows down, so the word pushed first has the highest address: with n = 4 it is
        // at args + 6, and the last one at args.
        for (unsigned i = 0; i < n; ++i) seen.words.push_back(pc.read16(args + 2 * (n - 1 - i)));
        std::vector<std::pair<host::Arg, host::u32>> pointers;
        // Here a counts arguments and w counts words. They drift apart after a pointer, which
        // takes two words: in TextAt "AB" 3 4 the pointer is words 0 and 1, and the 3 is word 2.
        for (unsigned a = 0, w = 0; a < e.argc; ++a) {
            if (!host::EntryInfo::isPointer(e.args[a])) {
                ++w;
                continue;
            }
            const host::u32 at = sim::linear(seen.words[w], seen.words[w + 1]);
            w += 2;
            pointers.emplace_back(e.args[a], at);
            seen.pointers.push_back(at);
            seen.pointed.push_back({pc.read8(at), pc.read8(at + 1), pc.read8(at + 2), pc.read8(at + 3)});
        }
        // One count runs over out cells of every kind, from 1, to match the out1, out2 labels that
        // are printed. OpenDisplay thus gets 1001 in its word and 0xA2 in its byte.
        unsigned k = 0;
        for (const auto& [kind, at] : pointers) {
            if (kind == host::Arg::OutByte) pc.write8(at, outByte(++k));
            if (kind == host::Arg::OutWord) pc.write16(at, outWord(++k));
            if (kind == host::Arg::OutInfo) {
                ++k;
                for (unsigned i = 0; i < 3; ++i) pc.write16(at + 2 * i, outInfo(k, i));
            }
        }
        // The buffer comes into being with the first OpenDisplay. The flag is set before resultDx
        // reads it below.
        if (slot == kOpenDisplay) {
            opened_ = true;
            for (unsigned i = 0; i < 0x4000; ++i) pc.poke8(sim::linear(kWorkSeg, 0) + i, workByte(i));
        }
        if (slot == kShowIdent) print(pc, r.cs, kIdentAt);
        // Gives the trace test a port write to find, recorded as "out 39a 7f".
        if (slot == kSetColor) pc.portOut(0x39A, 0x7F);
        if (slot == kLine) pc.adapter().vram()[0] = 0x80;  // device pixel (0, 0)
        r.ax = resultAx(slot);
        r.dx = resultDx(slot, opened_);
        log_->calls.push_back(std::move(seen));
    }

    std::shared_ptr<Log> log_;
    host::DriverImage image_;
    // Belongs to one back end, and run() makes a new one for each script, so no run inherits an
    // opened display.
    bool opened_ = false;
};

struct Outcome {
    host::RunResult result;
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

Outcome run(std::string_view script, host::OutputPaths outputs = {}) {
    Outcome r;
    host::RunOptions options;
    options.outputs = std::move(outputs);
    options.makeBackend = [log = r.log](std::string&) { return std::make_unique<StandIn>(log); };
    r.result = host::runScriptText(script, options, "s.gm");
    return r;
}

std::string tempPath(const std::string& name) { return testing_support::freshPath("runner_test", name); }

// What reaches the driver ---------------------------------------------------------

struct PassCase {
    const char* name;
    const char* line;
    std::vector<u16> plainWords;               // the words that are not pointers, in order
    std::vector<std::vector<u8>> pointedTo;    // first 4 bytes at each pointer
};
// Names the case in test listings.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// The forms an argument can take in a script. -1 and 65535 arrive as the same word, 0xFFFF; words
// in braces are stored low byte first, so 10 is 0A 00. A string for TextAt starts with its length,
// and one for TextAtZ has none. Where the data is shorter than four bytes, the rest must read as
// zero.
const PassCase kPass[] = {
    {"Integers", "Line 1 -1 0x10 65535", {1, 0xFFFF, 0x10, 0xFFFF}, {}},
    {"LengthPrefixed", "TextAt \"AB\" 3 4", {3, 4}, {{2, 'A', 'B', 0}}},
    {"ZeroTerminated", "TextAtZ 9 \"ABC\" 0 0", {9, 0, 0}, {{'A', 'B', 'C', 0}}},
    {"StringForData", "PointList 1 \"ab\"", {1}, {{'a', 'b', 0, 0}}},
    {"Bytes", "PutBitmap [FF 81 7] 1 3 0 0 23 0 0", {1, 3, 0, 0, 23, 0, 0}, {{0xFF, 0x81, 0x07, 0}}},
    {"Words", "PointList 2 {10 -1}", {2}, {{0x0A, 0x00, 0xFF, 0xFF}}},
    {"OutCellsStartZeroed", "OpenDisplay out 2 out", {2}, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
};

class Passing : public testing::TestWithParam<PassCase> {};

TEST_P(Passing, ArgumentsReachTheDriver) {
    const PassCase& c = GetParam();
    Outcome r = run(c.line);
    ASSERT_EQ(r.result.status, host::kExitOk) << r.result.err;
    ASSERT_EQ(r.log->calls.size(), 1u);
    const SeenCall& seen = r.log->calls[0];
    const host::EntryInfo& e = host::kEntries[seen.slot];
    std::vector<u16> plain;
    for (unsigned a = 0, w = 0; a < e.argc; ++a) {
        if (host::EntryInfo::isPointer(e.args[a])) {
            w += 2;
        } else {
            plain.push_back(seen.words[w++]);
        }
    }
    EXPECT_EQ(plain, c.plainWords);
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(seen.pointed.size(), c.pointedTo.size());
    for (std::size_t i = 0; i < c.pointedTo.size(); ++i) {
        // Only as many bytes as the argument has are compared.
        const std::size_t n = std::min<std::size_t>(c.pointedTo[i].size(), 4);
        EXPECT_EQ(std::vector<u8>(seen.pointed[i].begin(), seen.pointed[i].begin() + n), c.pointedTo[i])
            << "pointer " << i;
        // The data must lie in the host's own area. The bounds are segments, so they are shifted
        // by 4 to compare with linear addresses, and the end is exclusive.
        EXPECT_GE(seen.pointers[i], host::u32(host::kHostDataSeg) << 4);
        EXPECT_LT(seen.pointers[i], host::u32(host::kHostDataEnd) << 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Passing, testing::ValuesIn(kPass),
                         [](const auto& info) { return std::string(info.param.name); });

// Both strings are passed in the same way, so equal addresses would mean that the second call's
// data had overwritten the first's.
TEST(Passing, ArgumentsOfEarlierCallsStayInPlace) {
    Outcome r = run("TextAtZ 1 \"first\" 0 0\nTextAtZ 1 \"second\" 0 0\n");
    ASSERT_EQ(r.result.status, host::kExitOk) << r.result.err;
    ASSERT_EQ(r.log->calls.size(), 2u);
    EXPECT_NE(r.log->calls[0].pointers[0], r.log->calls[1].pointers[0]);
}

// What is printed -----------------------------------------------------------------

TEST(Printing, ResultLinesFollowTheCalls) {
    // One call for each form of result line, then three that test the edges: Line returns nothing
    // to print, slot 48 called by number prints nothing, and slot 7 called by number prints under
    // its name, GetColor.
    Outcome r = run("OpenDisplay out 1 out\n"
                "GetColor\n"
                "GetWorkBuffer\n"
                "GetExtent out out\n"
                "CaptureRows 1 2 out\n"
                "Line 1 2 3 4\n"
                "Slot 48\n"
                "Slot 7\n");
    ASSERT_EQ(r.result.status, host::kExitOk) << r.result.err;
    // In numbers the first three lines are "OpenDisplay ax=4608 out1=1001 out2=162", "GetColor
    // ax=7" and "GetWorkBuffer dx=32768 ax=4612".
    const std::string expected =
        "OpenDisplay ax=" + std::to_string(resultAx(0)) + " out1=" + std::to_string(outWord(1)) +
        " out2=" + std::to_string(outByte(2)) + "\n" +
        "GetColor ax=" + std::to_string(resultAx(7) & 0xFF) + "\n" +
        "GetWorkBuffer dx=" + std::to_string(kWorkSeg) + " ax=" + std::to_string(resultAx(4)) + "\n" +
        "GetExtent out1=" + std::to_string(outWord(1)) + " out2=" + std::to_string(outWord(2)) + "\n" +
        "CaptureRows out1=" + std::to_string(outInfo(1, 0)) + "," + std::to_string(outInfo(1, 1)) + "," +
        std::to_string(outInfo(1, 2)) + "\n" +
        "GetColor ax=" + std::to_string(resultAx(7) & 0xFF) + "\n";
    EXPECT_EQ(r.result.out, expected);
    // The calls that print nothing must still have reached the driver.
    ASSERT_EQ(r.log->calls.size(), 8u);
    EXPECT_EQ(r.log->calls[6].slot, 48u);
}

TEST(Printing, LoadDirectivePrintsTheLoadLine) {
    Outcome r = run("@load 0x1234\n");
    ASSERT_EQ(r.result.status, host::kExitOk) << r.result.err;
    EXPECT_EQ(r.log->loadMagic, 0x1234);
    EXPECT_EQ(r.result.out, "LoadEntry ax=" + std::to_string(kLoadAx) + " interface=" + std::to_string(kInterface) +
                                " table=" + std::to_string(r.log->loadSeg) + ":" + std::to_string(kTableAt) +
                                " device=" + std::to_string(kDevice) + "\n");
}

TEST(Printing, WithoutLoadDirectiveTheFirstCallLoadsSilently) {
    Outcome r = run("Line 1 2 3 4\n");
    ASSERT_EQ(r.result.status, host::kExitOk) << r.result.err;
    // The magic that the host uses when the script names none.
    EXPECT_EQ(r.log->loadMagic, 0xA55A);
    EXPECT_EQ(r.result.out, "");
}

TEST(Printing, DosTextGoesToStandardErrorOnceEach) {
    // The notice comes once, from the load that the first ShowIdent causes, and the ident text
    // once per call; text printed earlier must not be repeated after each later call.
    Outcome r = run("ShowIdent\nGetColor\nShowIdent\n");
    ASSERT_EQ(r.result.status, host::kExitOk) << r.result.err;
    EXPECT_EQ(r.result.err, "stand-in notice\r\nident\r\nident\r\n");
    EXPECT_EQ(r.result.out.find("ident"), std::string::npos);
}

// Directives ----------------------------------------------------------------------

TEST(Directives, BiosModeReachesTheMachine) {
    Outcome before = run("@biosmode 3 1\nGetColor\n");
    ASSERT_EQ(before.result.status, host::kExitOk) << before.result.err;
    EXPECT_EQ(before.log->calls[0].biosMode, 3);
    EXPECT_EQ(before.log->calls[0].biosPage, 1);

    // The mode may also be set between an explicit load and the first call.
    Outcome afterLoad = run("@load 0xA55A\n@biosmode 5 2\nGetColor\n");
    ASSERT_EQ(afterLoad.result.status, host::kExitOk) << afterLoad.result.err;
    EXPECT_EQ(afterLoad.log->calls[0].biosMode, 5);
    EXPECT_EQ(afterLoad.log->calls[0].biosPage, 2);

    Outcome byDefault = run("GetColor\n");
    EXPECT_EQ(byDefault.log->calls[0].biosMode, 7);
    EXPECT_EQ(byDefault.log->calls[0].biosPage, 0);
}

TEST(Directives, DosFreeLeavesThatMuchAboveTheDriver) {
    // The size is in paragraphs of 16 bytes, so this leaves 1600 bytes free in the last block when
    // the driver is loaded.
    Outcome r = run("@dosfree 100\n@load 0xA55A\n");
    ASSERT_EQ(r.result.status, host::kExitOk) << r.result.err;
    EXPECT_EQ(r.log->freeAtLoad, 100);
}

struct OrderCase {
    const char* name;
    const char* script;
    const char* message;  // empty: the script runs
};
// Names the case in test listings.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

const OrderCase kOrder[] = {
    {"SettingsThenLoad", "@dosfree 100\n@biosmode 3 1\n@load 1\nGetColor\n", ""},
    {"BiosModeAfterLoad", "@load 1\n@biosmode 3 0\nGetColor\n", ""},
    {"LoadTwice", "@load 1\n@load 1\n", "s.gm:2: @load given twice (first on line 1)"},
    {"LoadAfterCall", "GetColor\n\n@load 1\n", "s.gm:3: @load must come before the first call (line 1)"},
    {"DosFreeAfterLoad", "@load 1\n@dosfree 10\n", "s.gm:2: @dosfree must come before the load (line 1 loads the driver)"},
    {"DosFreeAfterCall", "# c\nGetColor\n@dosfree 10\n", "s.gm:3: @dosfree must come before the load (line 2 loads the driver)"},
    {"DosFreeTwice", "@dosfree 1\n@dosfree 2\n", "s.gm:2: @dosfree given twice (first on line 1)"},
    {"BiosModeAfterCall", "GetColor\n@biosmode 3 0\n", "s.gm:2: @biosmode must come before the first call (line 1)"},
    {"BiosModeTwice", "@biosmode 3 0\n@biosmode 3 0\n", "s.gm:2: @biosmode given twice (first on line 1)"},
};

class Order : public testing::TestWithParam<OrderCase> {};

TEST_P(Order, DirectivesInTheirPlace) {
    const OrderCase& c = GetParam();
    Outcome r = run(c.script);
    if (std::string(c.message).empty()) {
        EXPECT_EQ(r.result.status, host::kExitOk) << r.result.err;
    } else {
        EXPECT_EQ(r.result.status, host::kExitBadScript);
        // Only a part of the error text is compared, so other text around the message does not
        // matter.
        EXPECT_NE(r.result.err.find(c.message), std::string::npos) << r.result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Placement, Order, testing::ValuesIn(kOrder),
                         [](const auto& info) { return std::string(info.param.name); });

// When the run stops --------------------------------------------------------------

host::OutputPaths allOutputs(const std::string& stem) {
    host::OutputPaths p;
    p.png = tempPath(stem + ".png");
    p.pbm = tempPath(stem + ".pbm");
    p.vram = tempPath(stem + ".vram");
    p.workbuf = tempPath(stem + ".wb");
    p.trace = tempPath(stem + ".trace");
    return p;
}

// Takes a pointer to the member to set and leaves the other paths empty, so a test can ask for one
// kind of file without meeting the conditions of the rest.
host::OutputPaths onlyOutput(std::string host::OutputPaths::*which, const std::string& path) {
    host::OutputPaths p;
    p.*which = path;
    return p;
}

void expectNoneWritten(const host::OutputPaths& p) {
    for (const std::string& path : {p.png, p.pbm, p.vram, p.workbuf, p.trace})
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

TEST(Stopping, BadLineStopsBeforeTheFirstCallAndWritesNothing) {
    const host::OutputPaths paths = allOutputs("bad");
    // One script fails on an unknown name, the other on a misplaced directive. Each has two good
    // calls before the bad line, and neither may run.
    for (const char* script : {"OpenDisplay out 1 out\nGetColor\nFrobnicate 1\nGetColor\n",
                               "OpenDisplay out 1 out\nGetColor\n@load 0xA55B\n"}) {
        SCOPED_TRACE(script);
        Outcome r = run(script, paths);
        EXPECT_EQ(r.result.status, host::kExitBadScript);
        EXPECT_NE(r.result.err.find("s.gm:3: "), std::string::npos) << r.result.err;
        EXPECT_EQ(r.log->calls.size(), 0u);  // the whole script is checked before the first call
        EXPECT_EQ(r.result.out, "");
        expectNoneWritten(paths);
    }
}

TEST(Stopping, DriverFailureStopsWithStatus1AndWritesNothing) {
    const host::OutputPaths paths = allOutputs("failed");
    Outcome r = run("OpenDisplay out 1 out\nCloseDisplay\nGetColor\n", paths);
    EXPECT_EQ(r.result.status, host::kExitFailed);
    EXPECT_NE(r.result.err.find("s.gm:2: CloseDisplay: stand-in failure"), std::string::npos) << r.result.err;
    EXPECT_EQ(r.log->calls.size(), 1u);
    expectNoneWritten(paths);
}

TEST(Stopping, MissingBackEndIsStatus2WithTheReason) {
    host::RunOptions options;
    // A factory reports failure with a null pointer and puts the reason in its argument, which
    // must come out in the error text.
    options.makeBackend = [](std::string& why) -> std::unique_ptr<host::Backend> {
        why = "not built here";
        return nullptr;
    };
    host::RunResult r = host::runScriptText("GetColor\n", options);
    EXPECT_EQ(r.status, host::kExitBadScript);
    EXPECT_NE(r.err.find("not built here"), std::string::npos) << r.err;
}

TEST(Stopping, UnreadableScriptIsStatus2NamingIt) {
    std::ostringstream out, err;
    EXPECT_EQ(host::runScriptFile("/nonexistent/x.gm", {}, out, err), host::kExitBadScript);
    EXPECT_NE(err.str().find("/nonexistent/x.gm"), std::string::npos) << err.str();
}

TEST(Stopping, ScriptFileNameAppearsInMessages) {
    const std::string path = tempPath("named.gm");
    host::writeFile(path, "GetColor 1\n");
    std::ostringstream out, err;
    EXPECT_EQ(host::runScriptFile(path, {}, out, err), host::kExitBadScript);
    EXPECT_NE(err.str().find(path + ":1: GetColor takes no arguments; 1 given"), std::string::npos) << err.str();
}

// Files ---------------------------------------------------------------------------

TEST(Files, ScreenAndMemoryAfterTheLastCall) {
    host::OutputPaths paths = allOutputs("screen");
    paths.workbuf.clear();
    Outcome r = run("Line 0 0 0 0\n", paths);
    ASSERT_EQ(r.result.status, host::kExitOk) << r.result.err;

    const host::Picture pbm = host::readPbm(paths.pbm);
    ASSERT_EQ(pbm.width, 720u);
    ASSERT_EQ(pbm.height, 696u);
    EXPECT_EQ(std::count(pbm.bits.begin(), pbm.bits.end(), 1), 1);
    EXPECT_TRUE(pbm.at(0, 0));

    const std::string vram = host::readFile(paths.vram);
    // The dump is the whole display memory, four banks of 0x8000 bytes, and not just the rows that
    // show.
    ASSERT_EQ(vram.size(), 0x20000u);
    EXPECT_EQ(u8(vram[0]), 0x80);

    // A PNG file's first byte is not a letter; the three after it spell the name.
    EXPECT_EQ(host::readFile(paths.png).substr(1, 3), "PNG");
}

TEST(Files, TraceRecordsFromTheLoadOn) {
    const std::string trace = tempPath("t.trace");
    Outcome r = run("SetColor 1\n", onlyOutput(&host::OutputPaths::trace, trace));
    ASSERT_EQ(r.result.status, host::kExitOk) << r.result.err;
    // The load's notice (DOS 09h), then SetColor's port write, each after the
    // marker of its call; not the host's own allocations.
    EXPECT_EQ(host::readFile(trace), "# 1 LoadEntry\nint 21 09\n# 1 SetColor\nout 39a 7f\n");
}

TEST(Files, WorkBufferWhenTheDriverHasOne) {
    const std::string wb = tempPath("w.bin");
    Outcome r = run("OpenDisplay out 1 out\n", onlyOutput(&host::OutputPaths::workbuf, wb));
    ASSERT_EQ(r.result.status, host::kExitOk) << r.result.err;
    const std::string bytes = host::readFile(wb);
    // The size is settled first, as a short or empty file would let the loop pass with little or
    // nothing compared.
    ASSERT_EQ(bytes.size(), 0x4000u);
    for (unsigned i = 0; i < bytes.size(); ++i) ASSERT_EQ(u8(bytes[i]), workByte(i)) << i;
}

// The other four files could have been written, but one output that cannot be had holds back the
// whole set.
TEST(Files, NoWorkBufferIsStatus2AndWritesNothing) {
    const host::OutputPaths paths = allOutputs("nowb");
    Outcome r = run("GetColor\n", paths);
    EXPECT_EQ(r.result.status, host::kExitBadScript);
    EXPECT_NE(r.result.err.find("--workbuf"), std::string::npos) << r.result.err;
    expectNoneWritten(paths);

    Outcome empty = run("", paths);  // never loaded: no work buffer either
    EXPECT_EQ(empty.result.status, host::kExitBadScript);
    expectNoneWritten(paths);
}

TEST(Files, UnwritableFileIsStatus2BeforeTheFirstCall) {
    const std::string dir = tempPath("a-directory");
    std::filesystem::create_directories(dir);
    // Two ways in which a path cannot be written: its directory does not exist, or the path is
    // itself a directory.
    for (const std::string& path : {std::string("/nonexistent/dir/x.pbm"), dir}) {
        Outcome r = run("GetColor\n", onlyOutput(&host::OutputPaths::pbm, path));
        EXPECT_EQ(r.result.status, host::kExitBadScript);
        EXPECT_NE(r.result.err.find("--pbm: cannot write " + path), std::string::npos) << r.result.err;
        EXPECT_EQ(r.log->calls.size(), 0u);
        EXPECT_EQ(r.result.out, "");
    }
}

// The frames' names: four digits up to 9 999 frames, as many as the last
// number needs past that, so that they sort in the order they were drawn.
TEST(Files, FrameNamesSortInOrder) {
    // 9999 is the last count that fits four digits and 10000 the first that needs five; 3 shows
    // the padding of a short run.
    for (const unsigned count : {3u, 9999u, 10000u}) {
        SCOPED_TRACE(count);
        const std::string dir = tempPath("frames-" + std::to_string(count));
        // Files left from an earlier run would be counted in the listing below.
        std::filesystem::remove_all(dir);
        {
            host::FrameFiles frames(dir);
            // Each frame's content is its own number, so a picture stored under the wrong name is
            // caught. The line number is one higher, to keep the two apart in the list.
            for (unsigned i = 1; i <= count; ++i) frames.add(std::to_string(i), i + 1, "Line");
            frames.commit();
        }
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        // One more than the frames, for the list file.
        ASSERT_EQ(names.size(), count + 1);
        // The list sorts after every picture, because "-" comes before "s" in "frame-" and
        // "frames". Frame i is therefore at index i - 1.
        EXPECT_EQ(names.back(), "frames.txt");
        // The width holds for the whole run, so with 10000 frames the first is frame-00001.png.
        // With four digits, frame-10000.png would sort before frame-1001.png.
        const int digits = count < 10000 ? 4 : 5;
        std::string list;
        char name[32];
        for (unsigned i = 1; i <= count; ++i) {
            std::snprintf(name, sizeof name, "frame-%0*u.png", digits, i);
            ASSERT_EQ(names[i - 1], name);
            ASSERT_EQ(host::readFile(dir + "/" + name), std::to_string(i));
            // Builds the expected list as it goes, one line per frame with name, script line and
            // call, such as "frame-0001.png 2 Line".
            list += std::string(name) + " " + std::to_string(i + 1) + " Line\n";
        }
        EXPECT_EQ(host::readFile(dir + "/frames.txt"), list);
    }
}

}  // namespace
