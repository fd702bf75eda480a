// The call list that gmrun plays on a real DOS: the words it pushes and the
// host data it points at must be what gmhost pushes and lays out for the
// same script, call by call.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "host/call_list.h"
#include "host/call_list_format.h"
#include "host/files.h"
#include "host/runner.h"
#include "host/script.h"
#include "tests/support/backends.h"
#include "tests/support/test_dir.h"

namespace {

using host::u16;
using host::u8;

// A back end that notes, for every far call, the words on the caller's
// stack above the return address (in push order) and DS, then runs it.
class Recording : public host::Backend {
public:
    struct Seen {
        std::vector<u16> words;
        u16 ds = 0;
    };
    Recording(std::unique_ptr<host::Backend> inner, std::vector<Seen>& seen, std::vector<u8>& hostData)
        : inner_(std::move(inner)), seen_(seen), hostData_(hostData) {}
    const char* name() const override { return inner_->name(); }
    const host::DriverImage& image() const override { return inner_->image(); }
    std::string farCall(sim::Machine& pc, host::Registers& r) override {
        Seen s{{}, r.ds};
        for (unsigned at = 0xFFF0 - 2; at >= unsigned(r.sp) + 4; at -= 2)
            s.words.push_back(pc.read16(sim::linear(r.ss, u16(at))));
        seen_.push_back(s);
        std::string result = inner_->farCall(pc, r);
        hostData_.clear();
        for (unsigned i = 0; i < 0x2000; ++i) hostData_.push_back(pc.read8(sim::linear(host::kHostDataSeg, 0) + i));
        return result;
    }

private:
    std::unique_ptr<host::Backend> inner_;
    std::vector<Seen>& seen_;
    std::vector<u8>& hostData_;
};

// The list's fields, read back.
struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
    unsigned byte() { return static_cast<u8>(bytes.at(at++)); }
    unsigned word() {
        const unsigned lo = byte();
        return lo | byte() << 8;
    }
};

class CallList : public testing_support::OnEachBackend {};

TEST_P(CallList, PushesAndPointsAtWhatGmhostDoes) {
    const std::string script =
        "@dosfree 0x3000\n"
        "@biosmode 7 0\n"
        "@load 0xA55B\n"
        "OpenDisplay out 2 out\n"
        "TextAt \"AB\" 10 20        # length-prefixed\n"
        "TextAtZ 5 \"xyz\" 30 40    # zero-terminated\n"
        "StrokeAt \"S\" 50 60 2\n"
        "PutBitmap [FF 81] 2 1 0 0 7 1 0\n"
        "PutBitmap [] 0 1 0 0 7 0 0\n"
        "PointList 2 {300 300 1 1}\n"
        "PointList 0 {}\n"
        "PointList 1 \"text as data\"\n"
        "GetExtent out out\n"
        "CaptureRows 0 1 out\n"
        "Slot 9\n"
        "GetWorkBuffer\n";
    const std::string list = host::compileCallList("t.calls", script);

    Reader in{list};
    ASSERT_EQ(list.compare(0, 8, std::string(gmcalls::kMagic, 8)), 0);
    in.at = 8;
    EXPECT_EQ(in.word(), gmcalls::kHasLoad | gmcalls::kHasDosFree | gmcalls::kHasBiosMode);
    EXPECT_EQ(in.word(), 0xA55Bu);
    EXPECT_EQ(in.word(), 0x3000u);
    EXPECT_EQ(in.byte(), 7u);
    EXPECT_EQ(in.byte(), 0u);
    const unsigned calls = in.word(), dataPara = in.word();
    ASSERT_EQ(calls, 13u);
    ASSERT_EQ(in.at, gmcalls::kHeaderBytes);

    std::vector<Recording::Seen> seen;
    std::vector<u8> hostData;
    host::RunOptions options;
    options.makeBackend = [&](std::string&) {
        return std::make_unique<Recording>(testing_support::makeBackend(GetParam()), seen, hostData);
    };
    host::RunResult run = host::runScriptText(script, options);
    ASSERT_EQ(run.status, host::kExitOk) << run.err;
    ASSERT_EQ(seen.size(), calls + 1) << "the load, then each call";
    EXPECT_EQ(seen[0].words, (std::vector<u16>{host::kHostDataSeg, 0})) << "the LoadBlock first";

    // A paragraph of the list stands for a segment of gmhost's host data.
    auto segmentOf = [&](unsigned para) { return u16(host::kHostDataSeg + para - dataPara); };
    std::vector<bool> outCell(list.size() / 16 + 1, false);
    outCell[dataPara] = true;  // the LoadBlock, which LoadEntry writes
    const char* names[] = {"OpenDisplay", "TextAt",    "TextAtZ",   "StrokeAt",    "PutBitmap",
                           "PutBitmap",   "PointList", "PointList", "PointList",   "GetExtent",
                           "CaptureRows", "GetScale",  "GetWorkBuffer"};
    for (unsigned c = 0; c < calls; ++c) {
        SCOPED_TRACE(names[c]);
        in.word();  // the line
        const unsigned slot = in.byte();
        EXPECT_EQ(std::string(host::kEntries[slot].name), names[c]);
        const unsigned result = in.byte();
        EXPECT_EQ(result, unsigned(host::kEntries[slot].result));  // the same order of kinds
        const unsigned nameLength = in.byte();
        EXPECT_EQ(list.substr(in.at, nameLength), names[c]);
        in.at += nameLength;
        std::vector<u16> words;
        for (unsigned items = in.byte(), i = 0; i < items; ++i) {
            const unsigned kind = in.byte(), value = in.word();
            if (kind == gmcalls::kItemWord) {
                words.push_back(u16(value));
                continue;
            }
            if (kind != gmcalls::kItemData) outCell[value] = true;
            words.push_back(segmentOf(value));
            words.push_back(0);
        }
        EXPECT_EQ(words, seen[c + 1].words);
        EXPECT_EQ(seen[c + 1].ds, host::kHostDataSeg);
    }
    ASSERT_LE(in.at, dataPara * 16u) << "the records end before the data";

    // The data, paragraph by paragraph, is gmhost's host memory (out cells
    // and the LoadBlock aside: the driver writes those).
    const std::size_t dataBytes = list.size() - dataPara * 16;
    ASSERT_LE(dataBytes, hostData.size());
    for (std::size_t i = 0; i < dataBytes; ++i) {
        if (outCell[dataPara + i / 16]) continue;
        ASSERT_EQ(static_cast<u8>(list[dataPara * 16 + i]), hostData[i]) << "host data byte " << i;
    }
    // After the LoadBlock and the two cells of OpenDisplay.
    const u8 text[] = {2, 'A', 'B'}, textZ[] = {'x', 'y', 'z', 0};
    EXPECT_EQ(std::memcmp(&list[(dataPara + 3) * 16], text, sizeof text), 0);
    EXPECT_EQ(std::memcmp(&list[(dataPara + 4) * 16], textZ, sizeof textZ), 0);
}

TEST(CallListErrors, BadLineNamesItsPlace) {
    try {
        host::compileCallList("bad.calls", "OpenDisplay out 1 out\nLine 1 2 3\n");
        FAIL() << "no error";
    } catch (const host::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.calls:2:"), std::string::npos) << e.what();
    }
}

// gmhost compile: the file is the list; a script that fails when run is
// not compiled, with gmhost run's message.
TEST(CallListCommand, WritesTheListOrTheRunsError) {
    const std::string dir = testing_support::testDir("call_list").string();
    struct Case {
        const char* script;
        int status;
        const char* message;  // on standard error
    } cases[] = {
        {"OpenDisplay out 1 out\nLine 1 2 3 4\n", 0, ""},
        {"OpenDisplay out 1 out\nLine 1 2 3\n", 2, "c.calls:2:"},
        {"@dosfree 40000\nGetColor\n", 1, "leaves no room for the driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        host::writeFile(dir + "/c.calls", c.script);
        std::remove((dir + "/c.cal").c_str());
        const std::string command = std::string("cd '") + dir + "' && " GM_GMHOST " compile c.calls c.cal 2> err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_NE(host::readFile(dir + "/err.txt").find(c.message), std::string::npos);
        if (c.status == 0)
            EXPECT_EQ(host::readFile(dir + "/c.cal"), host::compileCallList("c.calls", c.script));
        else
            EXPECT_FALSE(std::ifstream(dir + "/c.cal").good()) << "no file written";
    }
}

GM_ON_EACH_BACKEND(CallList);

}  // namespace
