// The built gmhost tool, run as a user runs it: a table of invocations with
// their exit statuses, standard output and standard error, then the files it
// writes. Every invocation that runs a script runs on each back end.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/entries.h"
#include "host/files.h"
#include "host/picture.h"
#include "tests/support/backends.h"
#include "tests/support/test_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string freshPath(const std::string& name) { return testing_support::freshPath("gmhost_test", name); }

// Runs gmhost with the arguments (each quoted for the shell), standard input
// from a file holding input.
ToolRun gmhost(const std::vector<std::string>& args, const std::string& input = "") {
    const fs::path dir = testing_support::testDir("gmhost_test");
    const std::string in = (dir / "stdin.txt").string(), out = (dir / "stdout.txt").string(),
                      err = (dir / "stderr.txt").string();
    host::writeFile(in, input);
    std::string command = quoted(GM_GMHOST);
    for (const std::string& a : args) command.append(" ").append(quoted(a));
    command.append(" <").append(quoted(in)).append(" >").append(quoted(out)).append(" 2>").append(quoted(err));
    const int raw = std::system(command.c_str());
    ToolRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = host::readFile(out);
    r.err = host::readFile(err);
    return r;
}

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

// What a stream must hold: exactly a text, a match of a regular expression,
// or a text somewhere in it. "{SCRIPT}" in the text stands for the script's path.
struct Expect {
    enum How { Exact, Matches, Contains } how = Exact;
    std::string text;
};
Expect exact(std::string t) { return {Expect::Exact, std::move(t)}; }
Expect matches(std::string t) { return {Expect::Matches, std::move(t)}; }
Expect contains(std::string t) { return {Expect::Contains, std::move(t)}; }

std::string replaced(std::string text, const std::string& path) {
    for (std::size_t at; (at = text.find("{SCRIPT}")) != std::string::npos;) text.replace(at, 8, path);
    return text;
}

void check(const Expect& e, const std::string& got, const std::string& path, const char* stream) {
    const std::string want = replaced(e.text, path);
    switch (e.how) {
    case Expect::Exact: EXPECT_EQ(got, want) << stream; break;
    case Expect::Matches: EXPECT_TRUE(std::regex_match(got, std::regex(want))) << stream << ":\n" << got; break;
    case Expect::Contains: EXPECT_NE(got.find(want), std::string::npos) << stream << ":\n" << got; break;
    }
}

// Messages are plain text: no byte of a binary script comes through raw.
void expectPlainText(const std::string& err) {
    for (char c : err) {
        const auto u = static_cast<unsigned char>(c);
        ASSERT_TRUE(u == '\n' || u == '\r' || (u >= 0x20 && u < 0x7F)) << "byte " << unsigned(u) << " in:\n" << err;
    }
}

struct Invocation {
    const char* name;
    std::vector<std::string> args;  // "{SCRIPT}" stands for the script's path, "{FILE}" for a fresh one
    std::string script;             // the script file's text, also standard input
    int status;
    Expect out;
    Expect err;
};
void PrintTo(const Invocation& c, std::ostream* os) { *os << c.name; }

ToolRun invoke(const Invocation& c, const std::vector<std::string>& extra, std::string& path) {
    path = script(std::string(c.name) + ".calls", c.script);
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
        a = replaced(a, path);
        for (std::size_t at; (at = a.find("{FILE}")) != std::string::npos;) a.replace(at, 6, freshPath("out.bin"));
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return gmhost(args, c.script);
}

const std::string kScales = "OpenDisplay out 1 out\nSetScale 3\nGetScale\n";
const std::string kScaleLines = "OpenDisplay ax=0 out1=[0-9]+ out2=0\nSetScale ax=3\nGetScale ax=3\n";
const std::string kUnwindowed = "OpenDisplay out 1 out\nLine 0 0 9 9\nFillRect 0 0 5 5\n";
const std::string kWindowWarning =
    "{SCRIPT}:2: warning: Line draws while the window is 0 0 0 0, the one it starts with (no SetWindow in "
    "force), so it covers one pixel at most; give SetWindow 0 0 719 695 first for the whole screen (--quiet "
    "hides this)\n";

// Invocations that never reach the driver: help, version, the entry
// reference and bad command lines.
const Invocation kWithoutDriver[] = {
    {"Help", {"--help"}, "", 0, contains("gmhost entries [NAME...]"), exact("")},
    {"RunHelp", {"run", "--help"}, "", 0, contains("--frames DIR"), exact("")},
    {"EntriesHelp", {"entries", "-h"}, "", 0, contains("--markdown"), exact("")},
    {"Version", {"--version"}, "", 0, matches("gmhost [^ ]+ \\(gmdrv, back ends native and dos\\)\n"), exact("")},
    {"EntriesNamed", {"entries", "Oval", "51"}, "", 0,
     contains("21  Oval x y rx ry filled\n    draws a circle or a stadium"), exact("")},
    {"EntriesMarkdown", {"entries", "--markdown"}, "", 0, contains("| 28 | `Line` | `x1 y1` i16: the start<br>`x2 y2` i16:"),
     exact("")},
    {"EntriesInAnyCase", {"entries", "setwindow"}, "", 0, contains("11  SetWindow xMin yMin xMax yMax\n"), exact("")},
    {"EntriesMisspelt", {"entries", "Lne"}, "", 2, exact(""), contains("unknown entry 'Lne': did you mean Line?")},
    {"EntriesNoSlot", {"entries", "52"}, "", 2, exact(""), contains("slot 52 does not exist")},
    {"EntriesMarkdownNamed", {"entries", "--markdown", "Line"}, "", 2, exact(""), contains("give no entry names")},
    {"NoCommand", {}, "", 2, exact(""), contains("no command given")},
    {"UnknownCommand", {"draw", "{SCRIPT}"}, "", 2, exact(""), contains("unknown command 'draw'")},
    {"NoScript", {"run"}, "", 2, exact(""), contains("run needs a SCRIPT")},
    {"MissingValue", {"run", "{SCRIPT}", "--png"}, "", 2, exact(""), contains("--png needs a value")},
    {"EmptyValue", {"run", "{SCRIPT}", "--png="}, "", 2, exact(""), contains("--png needs a file name")},
    {"UnknownOption", {"run", "{SCRIPT}", "--jpeg", "x"}, "", 2, exact(""), contains("unknown option '--jpeg'")},
    {"UnknownOptionEquals", {"run", "{SCRIPT}", "--jpeg=x"}, "", 2, exact(""), contains("unknown option '--jpeg'")},
    {"QuietWithValue", {"run", "{SCRIPT}", "--quiet=yes"}, "", 2, exact(""), contains("--quiet takes no value")},
    {"BadBackend", {"run", "{SCRIPT}", "--backend", "vax"}, "", 2, exact(""),
     contains("--backend is native or dos, not 'vax'")},
    {"TwoScripts", {"run", "{SCRIPT}", "-"}, "", 2, exact(""), contains("more than one script")},
    {"OptionTwice", {"run", "{SCRIPT}", "--pbm", "a.pbm", "--pbm=b.pbm"}, "", 2, exact(""),
     contains("--pbm given twice")},
    {"TwoToStandardOutput", {"run", "{SCRIPT}", "--png", "-", "--gif=-"}, kScales, 2, exact(""),
     contains("--png and --gif both write to standard output (-)")},
    {"FramesToStandardOutput", {"run", "{SCRIPT}", "--frames", "-"}, kScales, 2, exact(""),
     contains("--frames needs a directory")},
    {"InstructionsNeedTheDosImage", {"run", "{SCRIPT}", "--instructions"}, kScales, 2, exact(""),
     contains("--instructions counts the DOS image's instructions: give --backend dos with it")},
    {"MissingScriptFile", {"run", "/nonexistent/s.calls"}, "", 2, exact(""), contains("/nonexistent/s.calls")},
};

class GmhostWithoutDriver : public testing::TestWithParam<Invocation> {};

TEST_P(GmhostWithoutDriver, StatusOutputAndMessages) {
    const Invocation& c = GetParam();
    std::string path;
    const ToolRun r = invoke(c, {}, path);
    EXPECT_EQ(r.status, c.status) << r.err;
    check(c.out, r.out, path, "stdout");
    check(c.err, r.err, path, "stderr");
    expectPlainText(r.err);
}

INSTANTIATE_TEST_SUITE_P(Invocations, GmhostWithoutDriver, testing::ValuesIn(kWithoutDriver),
                         [](const auto& info) { return std::string(info.param.name); });

// Invocations that run a script, each on every back end.
const Invocation kRuns[] = {
    {"ResultLines", {"run", "{SCRIPT}"}, kScales, 0, matches(kScaleLines), exact("")},
    {"ScriptFromStandardInput", {"run", "-"}, kScales, 0, matches(kScaleLines), exact("")},
    {"Quiet", {"run", "{SCRIPT}", "--quiet"}, kScales, 0, exact(""), exact("")},
    {"OptionWithEquals", {"run", "{SCRIPT}", "--pbm={FILE}", "--trace={FILE}"}, kScales, 0, matches(kScaleLines), exact("")},
    {"PictureToStandardOutput", {"run", "{SCRIPT}", "--pbm", "-"}, kScales, 0, contains("P4\n720 696\n"),
     matches(kScaleLines)},
    {"DevStdoutIsStandardOutput", {"run", "{SCRIPT}", "--pbm", "/dev/stdout"}, kScales, 0,
     contains("P4\n720 696\n"), matches(kScaleLines)},
    {"QuietPictureToStandardOutput", {"run", "-", "--quiet", "--png=-"}, kScales, 0, contains("\x89PNG\r\n"),
     exact("")},
    {"LastLineBadRunsNothing", {"run", "{SCRIPT}", "--pbm", "{FILE}"}, kScales + "GetColor\nLine 1 2 3\n", 2, exact(""),
     exact("{SCRIPT}:5: Line takes x1 y1 x2 y2; 3 given\n")},
    {"DirectiveOutOfPlaceRunsNothing", {"run", "{SCRIPT}"}, kScales + "@load 0xA55A\n", 2, exact(""),
     contains("{SCRIPT}:4: @load must come before the first call (line 1)")},
    {"UnwritableOutputRunsNothing", {"run", "{SCRIPT}", "--png", "/nonexistent/dir/x.png"}, kScales, 2, exact(""),
     exact("gmhost: --png: cannot write /nonexistent/dir/x.png: no directory /nonexistent/dir; nothing was run\n")},
    {"OutputIntoADirectoryRunsNothing", {"run", "{SCRIPT}", "--vram", "/"}, kScales, 2, exact(""),
     contains("--vram: cannot write /: it is a directory")},
    {"WindowWarningOnce", {"run", "{SCRIPT}"}, kUnwindowed, 0, matches("OpenDisplay ax=0 [^\n]*\n"),
     exact(kWindowWarning)},
    {"WindowWarningQuiet", {"run", "{SCRIPT}", "-q"}, kUnwindowed, 0, exact(""), exact("")},
    {"NoWarningWithAWindow", {"run", "{SCRIPT}"}, "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 9 9\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\n"), exact("")},
    {"WindowWarningAfterPopState", {"run", "{SCRIPT}"},
     "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nPopState\nLine 0 0 9 9\n", 0, matches("OpenDisplay ax=0 [^\n]*\n"),
     contains("{SCRIPT}:4: warning: Line draws while the window is 0 0 0 0")},
    {"NoWarningAfterPushedWindow", {"run", "{SCRIPT}"},
     "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nPushState\nPopState\nLine 0 0 9 9\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\n"), exact("")},
    {"NoWarningWithoutDrawing", {"run", "{SCRIPT}"}, "OpenDisplay out 1 out\nMoveTo 5 5\nPlaceCursor 0 5 5\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\n"), exact("")},
    {"ByteOrderMarkSkipped", {"run", "{SCRIPT}"}, "\xEF\xBB\xBFGetColor\n", 0, exact("GetColor ax=15\n"), exact("")},
    {"BinaryScriptEscaped", {"run", "-"}, "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, 2, exact(""),
     exact("<stdin>:1: unknown entry '\\x89PNG': write the name as the entry table spells it (Line, TextAtZ, "
           "...) or Slot N; gmhost entries lists them all\n")},
    {"NulByteRefused", {"run", "{SCRIPT}"}, "GetColor\nGetColor\0\n"s, 2, exact(""),
     contains("{SCRIPT}:2: a NUL byte: this is not a text file")},
    {"MisspeltEntry", {"run", "{SCRIPT}"}, "OpenDisplay out 1 out\nSetWin 0 0 719 695\n", 2, exact(""),
     exact("{SCRIPT}:2: unknown entry 'SetWin': did you mean SetWindow (xMin yMin xMax yMax)?\n")},
    {"LoadDirective", {"run", "{SCRIPT}"}, "@load 0xA55B\n", 0,
     matches("LoadEntry ax=[0-9]+ interface=13 table=[0-9]+:[0-9]+ device=2\n"), matches("[^\n]+\r?\n")},
    {"NoWorkBuffer", {"run", "{SCRIPT}", "--workbuf", "{FILE}"}, "GetColor\n", 2, exact("GetColor ax=15\n"),
     contains("--workbuf: the driver has no WorkBuffer after the last call")},
};

class GmhostRuns : public testing::TestWithParam<std::tuple<Invocation, std::string>> {};

TEST_P(GmhostRuns, StatusOutputAndMessages) {
    const auto& [c, backend] = GetParam();
    std::string path;
    const ToolRun r = invoke(c, {"--backend", backend}, path);
    EXPECT_EQ(r.status, c.status) << r.err;
    check(c.out, r.out, path, "stdout");
    check(c.err, r.err, path, "stderr");
    expectPlainText(r.err);
}

INSTANTIATE_TEST_SUITE_P(Invocations, GmhostRuns,
                         testing::Combine(testing::ValuesIn(kRuns), testing::ValuesIn(testing_support::backendNames())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

// The files ---------------------------------------------------------------------

class GmhostFiles : public testing_support::OnEachBackend {
protected:
    ToolRun run(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.end(), {"--backend", GetParam()});
        return gmhost(args, input);
    }
};

// The pixels of a PNG as libpng reads them back, lit where black.
host::Picture decodePng(const std::string& data) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, data.data(), data.size())) << image.message;
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) << image.message;
    host::Picture p{image.width, image.height, std::vector<std::uint8_t>(grey.size())};
    for (std::size_t i = 0; i < grey.size(); ++i) p.bits[i] = grey[i] == 0 ? 1 : 0;
    return p;
}

TEST_P(GmhostFiles, EveryFileAfterTheLastCall) {
    const std::string png = freshPath("all.png"), pbm = freshPath("all.pbm"), vram = freshPath("all.vram"),
                      wb = freshPath("all.wb");
    const ToolRun r = run({"run", script("all.calls", "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 100 50\n"),
                           "--png", png, "--pbm", pbm, "--vram", vram, "--workbuf", wb});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(host::readFile(wb).size(), 0x4000u);

    // The picture is the display memory's screen.
    const std::string memory = host::readFile(vram);
    ASSERT_EQ(memory.size(), std::size_t(sim::Adapter::kDisplayBytes));
    sim::Adapter adapter;
    std::copy(memory.begin(), memory.end(), adapter.vram());
    const host::Picture screen = host::readPbm(pbm);
    EXPECT_EQ(screen, host::screenPicture(adapter));
    EXPECT_TRUE(screen.at(100, 50));

    // The PNG holds the same pixels, as a 1-bit grey image (IHDR: bit depth 1, colour type 0).
    const std::string pngBytes = host::readFile(png);
    ASSERT_GT(pngBytes.size(), 26u);
    EXPECT_EQ(pngBytes.substr(12, 4), "IHDR");
    EXPECT_EQ(pngBytes[24], 1);
    EXPECT_EQ(pngBytes[25], 0);
    EXPECT_EQ(decodePng(pngBytes), screen);
}

TEST_P(GmhostFiles, PictureOnStandardOutputIsTheFileAndResultsGoToStandardError) {
    const std::string text = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nOval 360 348 100 60 1\nGetColor\n";
    const std::string pbm = freshPath("file.pbm");
    const ToolRun toFile = run({"run", "-", "--pbm", pbm}, text);
    const ToolRun toStdout = run({"run", "-", "--pbm", "-"}, text);
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, host::readFile(pbm));
    EXPECT_EQ(toStdout.err, toFile.out);
    EXPECT_EQ(toFile.err, "");
    // The stadium: 201 wide and 121 high around (360, 348).
    const host::Picture p = host::decodePbm(toStdout.out);
    EXPECT_TRUE(p.at(260, 348) && p.at(460, 348) && p.at(360, 288) && p.at(360, 408));
    EXPECT_FALSE(p.at(259, 348) || p.at(461, 348) || p.at(360, 287) || p.at(360, 409));
}

// The README's first script is docs/first.calls, and the picture beside it
// is what gmhost draws of it.
TEST_P(GmhostFiles, ReadmeFirstScriptDrawsItsPicture) {
    const std::string source = GM_SOURCE_DIR;
    const std::string calls = host::readFile(source + "/docs/first.calls");
    EXPECT_NE(host::readFile(source + "/README.md").find("```\n" + calls + "```\n"), std::string::npos)
        << "the README's first script is not docs/first.calls";
    const ToolRun r = run({"run", source + "/docs/first.calls", "--png", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == host::readFile(source + "/docs/first.png"))
        << "renew it: gmhost run docs/first.calls --png docs/first.png";
    EXPECT_NE(host::readFile(source + "/README.md").find("prints `" + r.err.substr(0, r.err.find('\n')) + "`"),
              std::string::npos)
        << "the README quotes what it prints: " << r.err;
}

TEST_P(GmhostFiles, TraceMarksEachCallWithItsLineAndName) {
    const std::string trace = freshPath("t.trace");
    const ToolRun r = run({"run", script("t.calls", "# a comment\n@load 0xA55B\nSetColor 1\n\nSlot 48\n"
                                                    "OpenDisplay out 1 out\nCloseDisplay\n"),
                           "--trace", trace});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(host::readFile(trace));
    std::vector<std::string> marks;
    const std::regex event("out [0-9a-f]{3} [0-9a-f]{2}|int [0-9a-f]{2} [0-9a-f]{2}");
    for (const std::string& l : got) {
        if (l.starts_with("#"))
            marks.push_back(l);
        else
            EXPECT_TRUE(std::regex_match(l, event)) << l;
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"# 2 LoadEntry", "# 3 SetColor", "# 5 XorMode", "# 6 OpenDisplay",
                                               "# 7 CloseDisplay"}));
    // Each call's events follow its marker: the load resizes its block and
    // prints its notice; SetColor and XorMode touch nothing; OpenDisplay
    // allocates first.
    ASSERT_GE(got.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 7),
              (std::vector<std::string>{"# 2 LoadEntry", "int 21 4a", "int 21 09", "# 3 SetColor", "# 5 XorMode",
                                        "# 6 OpenDisplay", "int 21 48"}));
}

// The pictures of an animated GIF, each frame laid over the one before.
std::vector<host::Picture> decodeGif(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr) << GifErrorString(error);
    if (!gif) return {};
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    std::vector<host::Picture> out;
    host::Picture screen{unsigned(gif->SWidth), unsigned(gif->SHeight),
                         std::vector<std::uint8_t>(std::size_t(gif->SWidth) * gif->SHeight)};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == control.TransparentColor) continue;
                const GifColorType& c = gif->SColorMap->Colors[index];
                EXPECT_TRUE(c.Red == c.Green && c.Green == c.Blue) << "index " << index << " is not black or white";
                screen.bits[std::size_t(d.Top + y) * screen.width + d.Left + x] = c.Red == 0 ? 1 : 0;
            }
        out.push_back(screen);
    }
    DGifCloseFile(gif, &error);
    return out;
}

TEST_P(GmhostFiles, FramesAndGifShowTheScreenAfterEveryDrawingCall) {
    const std::string dir = (testing_support::testDir("gmhost_test") / "frames").string(), gif = freshPath("run.gif"),
                      pbm = freshPath("last.pbm");
    fs::remove_all(dir);
    fs::create_directories(dir);
    host::writeFile(dir + "/frame-0009.png", "left over from an earlier run");
    host::writeFile(dir + "/mine.txt", "not a frame");
    const std::string text = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nFillRect 10 10 20 20\n"
                             "GetColor\nLine 0 100 700 100\nXorMode\nFillRect 15 15 30 30\n";
    const ToolRun r = run({"run", script("f.calls", text), "--frames", dir, "--gif=" + gif, "--pbm", pbm});
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(host::readFile(dir + "/frames.txt"), "frame-0001.png 1 OpenDisplay\nframe-0002.png 3 FillRect\n"
                                                   "frame-0003.png 5 Line\nframe-0004.png 7 FillRect\n");
    EXPECT_FALSE(fs::exists(dir + "/frame-0009.png"));
    EXPECT_TRUE(fs::exists(dir + "/mine.txt"));
    std::vector<host::Picture> frames;
    for (int i = 1; i <= 4; ++i) frames.push_back(decodePng(host::readFile(dir + "/frame-000" + std::to_string(i) + ".png")));
    EXPECT_EQ(std::count(frames[0].bits.begin(), frames[0].bits.end(), 1), 0);
    EXPECT_TRUE(frames[1].at(20, 20) && !frames[1].at(350, 100));
    EXPECT_TRUE(frames[2].at(20, 20) && frames[2].at(350, 100));
    EXPECT_TRUE(!frames[3].at(20, 20) && frames[3].at(30, 30));
    EXPECT_EQ(frames[3], host::readPbm(pbm));

    EXPECT_EQ(decodeGif(gif), frames);
}

TEST_P(GmhostFiles, GifOnStandardOutput) {
    const std::string gif = freshPath("file.gif");
    const std::string text = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 719 695\n";
    const ToolRun toFile = run({"run", "-", "--quiet", "--gif", gif}, text);
    const ToolRun toStdout = run({"run", "-", "--quiet", "--gif", "-"}, text);
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_TRUE(toStdout.out.starts_with("GIF89a"));
    EXPECT_EQ(toStdout.out, host::readFile(gif));
}

// The first script of docs/call-scripts.md runs as it stands, without a
// warning, and draws.
TEST_P(GmhostFiles, TheDocsFirstScriptWorks) {
    const std::string doc = host::readFile(std::string(GM_SOURCE_DIR) + "/docs/call-scripts.md");
    const std::size_t start = doc.find("# first.calls");
    ASSERT_NE(start, std::string::npos) << "docs/call-scripts.md has no first.calls";
    const std::string text = doc.substr(start, doc.find("```", start) - start);
    const std::string pbm = freshPath("first.pbm");
    const ToolRun r = run({"run", "-", "--pbm", pbm}, text);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const host::Picture p = host::readPbm(pbm);
    EXPECT_GT(std::count(p.bits.begin(), p.bits.end(), 1), 1000);
}

TEST_P(GmhostFiles, FailedRunWritesNoFile) {
    const std::string pbm = freshPath("none.pbm"), gif = freshPath("none.gif");
    const ToolRun r = run({"run", script("bad.calls", "OpenDisplay out 1 out\nLine 1 2\n"), "--pbm", pbm, "--gif", gif});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(fs::exists(pbm));
    EXPECT_FALSE(fs::exists(gif));
}

GM_ON_EACH_BACKEND(GmhostFiles);

// The instructions the DOS image runs for each call, where it is built.
TEST(GmhostInstructions, OneLinePerCallOnStandardError) {
    const std::vector<std::string> backends = testing_support::backendNames();
    if (std::find(backends.begin(), backends.end(), "dos") == backends.end()) GTEST_SKIP() << "no DOS image";
    const std::string path =
        script("count.calls", "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 0 0\nLine 0 0 719 695\n");
    const ToolRun r = gmhost({"run", path, "--backend", "dos", "--instructions", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> got = lines(r.err);
    ASSERT_EQ(got.size(), 4u) << r.err;
    const char* names[] = {"OpenDisplay", "SetWindow", "Line", "Line"};
    std::vector<unsigned long> counts;
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(got[i], m, std::regex("(.*):([0-9]+): ([A-Za-z]+): ([0-9 ]+) x86 instructions")))
            << got[i];
        EXPECT_EQ(m[1], path);
        EXPECT_EQ(m[2], std::to_string(i + 1));
        EXPECT_EQ(m[3], names[i]);
        std::string digits = m[4];
        digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
        counts.push_back(std::stoul(digits));
    }
    EXPECT_GT(counts[2], 0u);
    EXPECT_GT(counts[3], counts[2] + 720) << "a 720-pixel diagonal costs more than one pixel";
}

// The entry table of docs/entries.md is `gmhost entries --markdown`, pasted whole.
TEST(GmhostEntries, DocsTableIsTheGeneratedOne) {
    const std::string doc = host::readFile(std::string(GM_SOURCE_DIR) + "/docs/entries.md");
    const std::string table = host::entryTableMarkdown();
    EXPECT_NE(doc.find(table), std::string::npos)
        << "paste the output of gmhost entries --markdown into the table of docs/entries.md";
    const ToolRun r = gmhost({"entries", "--markdown"});
    EXPECT_EQ(r.out, table);
}

// Every entry's reference names each argument the table gives it.
TEST(GmhostEntries, ReferenceNamesEveryArgument) {
    const ToolRun r = gmhost({"entries"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& line : lines(r.out)) EXPECT_LE(line.size(), 80u) << line;
    for (unsigned slot = 0; slot < host::kEntryCount; ++slot) {
        const host::EntryInfo& e = host::kEntries[slot];
        std::string head = std::to_string(slot) + std::string(slot < 10 ? 3 : 2, ' ') + std::string(e.name);
        if (e.argc) {
            head += ' ';
            head += e.argList();
        }
        const std::size_t at = r.out.find(head + "\n");
        ASSERT_NE(at, std::string::npos) << head;
        // Its block, up to the next entry's, ends with the bytes it removes.
        const std::size_t end = r.out.find("\n\n", at);
        std::string block = std::regex_replace(r.out.substr(at, end - at), std::regex("\n {4,}"), " ");
        if (block.ends_with('\n')) block.pop_back();
        EXPECT_TRUE(block.ends_with("removes " + std::to_string(e.pops()) + " bytes")) << block;
        for (unsigned p = 0; p < e.paramCount; ++p)
            EXPECT_NE(block.find(std::string(e.params[p].meaning)), std::string::npos) << block;
    }
}

}  // namespace
