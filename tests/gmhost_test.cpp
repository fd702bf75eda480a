// The built gmhost tool, run as a user runs it: command line, exit statuses,
// standard output and error, and the files it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/load_entry.h"
#include "host/files.h"
#include "host/picture.h"
#include "tests/support/test_dir.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Runs gmhost with the arguments (each quoted for the shell).
ToolRun gmhost(const std::vector<std::string>& args) {
    const std::string out = (testing_support::testDir("gmhost_test") / "stdout.txt").string();
    const std::string err = (testing_support::testDir("gmhost_test") / "stderr.txt").string();
    std::string command = quoted(GM_GMHOST);
    for (const std::string& a : args) command.append(" ").append(quoted(a));
    command.append(" >").append(quoted(out)).append(" 2>").append(quoted(err));
    const int raw = std::system(command.c_str());
    ToolRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = host::readFile(out);
    r.err = host::readFile(err);
    return r;
}

std::string freshPath(const std::string& name) { return testing_support::freshPath("gmhost_test", name); }

std::string script(const std::string& name, const std::string& text) {
    const std::string path = freshPath(name);
    host::writeFile(path, text);
    return path;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Help and command line -------------------------------------------------------------

TEST(GmhostHelp, ToolAndRunUsage) {
    const ToolRun tool = gmhost({"--help"});
    EXPECT_EQ(tool.status, 0);
    EXPECT_NE(tool.out.find("gmhost run SCRIPT"), std::string::npos) << tool.out;

    const ToolRun run = gmhost({"run", "--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--png", "--pbm", "--vram", "--workbuf", "--trace", "--backend native|dos"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

struct BadCommand {
    const char* name;
    std::vector<std::string> args;  // "SCRIPT" stands for a good script file
    const char* message;
};
// Names the case in test listings.
void PrintTo(const BadCommand& c, std::ostream* os) { *os << c.name; }

const BadCommand kBadCommands[] = {
    {"NoCommand", {}, "no command given"},
    {"UnknownCommand", {"draw", "SCRIPT"}, "unknown command 'draw'"},
    {"NoScript", {"run"}, "run needs a SCRIPT"},
    {"MissingValue", {"run", "SCRIPT", "--png"}, "--png needs a value"},
    {"UnknownOption", {"run", "SCRIPT", "--jpeg", "x"}, "unknown option '--jpeg'"},
    {"BadBackend", {"run", "SCRIPT", "--backend", "vax"}, "--backend is native or dos, not 'vax'"},
    {"TwoScripts", {"run", "SCRIPT", "SCRIPT"}, "more than one script"},
    {"OptionTwice", {"run", "SCRIPT", "--pbm", "a.pbm", "--pbm", "b.pbm"}, "--pbm given twice"},
    {"MissingScriptFile", {"run", "/nonexistent/s.calls"}, "/nonexistent/s.calls"},
};

class GmhostCommandLine : public testing::TestWithParam<BadCommand> {};

TEST_P(GmhostCommandLine, IsStatus2WithAMessage) {
    const std::string good = script("good.calls", "GetColor\n");
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args)
        if (a == "SCRIPT") a = good;
    const ToolRun r = gmhost(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Bad, GmhostCommandLine, testing::ValuesIn(kBadCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// Running scripts ---------------------------------------------------------------

TEST(GmhostRun, PrintsOneResultLinePerReturningCall) {
    const ToolRun r = gmhost({"run", script("results.calls",
                                            "OpenDisplay out 1 out   # open at scale 1\n"
                                            "GetWorkBuffer\n"
                                            "\n"
                                            "SetScale 3\n"
                                            "GetScale\n"
                                            "NullEntry 0 0 0\n"
                                            "CloseDisplay\n")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    const std::vector<std::regex> expected = {
        std::regex("OpenDisplay ax=0 out1=[1-9][0-9]* out2=0"),
        std::regex("GetWorkBuffer dx=[1-9][0-9]* ax=0"),
        std::regex("SetScale ax=[0-9]+"),
        std::regex("GetScale ax=3"),
    };
    ASSERT_EQ(got.size(), expected.size()) << r.out;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(std::regex_match(got[i], expected[i])) << got[i];
}

TEST(GmhostRun, LoadDirectivePrintsTheHandshakeAndTheNoticeGoesToStandardError) {
    const ToolRun r = gmhost({"run", script("load.calls", "@load " + std::to_string(gm::kMagicAnnounce) + "\n")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 1u) << r.out;
    EXPECT_TRUE(std::regex_match(got[0], std::regex("LoadEntry ax=[0-9]+ interface=[0-9]+ table=[0-9]+:[0-9]+ device=[0-9]+")))
        << got[0];
    EXPECT_NE(r.err, "");
}

TEST(GmhostRun, BadLineStopsTheRunNamingFileAndLine) {
    const std::string path = script("bad.calls", "OpenDisplay out 1 out\nSetColor 1 2\nGetColor\n");
    const std::string pbm = freshPath("bad.pbm");
    const ToolRun r = gmhost({"run", path, "--pbm", pbm});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(path + ":2: SetColor takes 1 argument, 2 given"), std::string::npos) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 1u) << r.out;  // GetColor after the bad line did not run
    EXPECT_TRUE(got[0].starts_with("OpenDisplay ")) << got[0];
    EXPECT_FALSE(fs::exists(pbm));
}

TEST(GmhostRun, WritesEveryFileAfterTheLastCall) {
    const std::string png = freshPath("all.png"), pbm = freshPath("all.pbm"), vram = freshPath("all.vram"),
                      wb = freshPath("all.wb"), trace = freshPath("all.trace");
    const ToolRun r = gmhost({"run", script("all.calls", "OpenDisplay out 1 out\nLine 0 0 100 0\n"), "--png", png,
                              "--pbm", pbm, "--vram", vram, "--workbuf", wb, "--trace", trace});
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(host::readFile(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(host::readFile(wb).size(), 0x4000u);

    // The picture is the display memory's screen.
    const std::string memory = host::readFile(vram);
    ASSERT_EQ(memory.size(), std::size_t(sim::Adapter::kDisplayBytes));
    sim::Adapter adapter;
    std::copy(memory.begin(), memory.end(), adapter.vram());
    EXPECT_EQ(host::readPbm(pbm), host::screenPicture(adapter));

    const std::vector<std::string> events = lines(host::readFile(trace));
    EXPECT_FALSE(events.empty());
    const std::regex event("out [0-9a-f]{3} [0-9a-f]{2}|int [0-9a-f]{2} [0-9a-f]{2}");
    for (const std::string& e : events) EXPECT_TRUE(std::regex_match(e, event)) << e;
}

TEST(GmhostRun, NoWorkBufferIsStatus2AndNoFile) {
    const std::string wb = freshPath("none.wb");
    const ToolRun r = gmhost({"run", script("nowb.calls", "GetColor\n"), "--workbuf", wb});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--workbuf"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(wb));
}

TEST(GmhostRun, UnwritableOutputIsStatus1) {
    const ToolRun r = gmhost({"run", script("unwritable.calls", "GetColor\n"), "--pbm", "/nonexistent/dir/x.pbm"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("/nonexistent/dir/x.pbm"), std::string::npos) << r.err;
}

TEST(GmhostRun, DosBackendGivesTheSameOutputOrSaysWhyNot) {
    const std::string path = script("dos.calls", "OpenDisplay out 1 out\nSetScale 2\nGetScale\n");
    const ToolRun native = gmhost({"run", path});
    ASSERT_EQ(native.status, 0) << native.err;
    const ToolRun dos = gmhost({"run", path, "--backend", "dos"});
    if (dos.status == 2) {
        EXPECT_NE(dos.err.find("--backend dos is not available"), std::string::npos) << dos.err;
        EXPECT_EQ(dos.out, "");
    } else {
        EXPECT_EQ(dos.status, 0) << dos.err;
        EXPECT_EQ(dos.out, native.out);
    }
}

}  // namespace
