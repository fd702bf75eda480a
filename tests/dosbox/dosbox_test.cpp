// The DOS image under a DOS that we did not write: each script is compiled
// to a call list and played by gmrun.exe under DOSBox (headless, a 386, its
// Hercules machine), and what gmrun prints is compared with the same script
// on the simulated PC (gmhost's dos back end): the result lines (segment
// values may differ: DOSBox's arena is laid out differently), memory handed
// back exactly at every close, and the pictures where DOSBox can show them.
//
// DOSBox does not emulate the adapter: its port writes go nowhere and both
// banks of display memory alias in the one A000h window, which on the
// Hercules machine is plain memory. So the window after a script that only
// sets pixels is bank 0 OR bank 1 of the simulated display memory; after one
// that only inverts, bank 0 XOR bank 1; and the same OR holds where every
// figure lies on rows that share no window offset with another drawn row.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/call_list.h"
#include "host/files.h"
#include "host/runner.h"

// Unicorn 2.0.1 does not free, when the engine closes, the bitmap it builds
// for a page of translated code that is written often: scripts whose
// driver blocks lie just above the image (@dosfree) write such pages. Not
// ours to free; the sanitizer build is told to pass over that one leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:tb_invalidate_phys_page_fast\n"; }

namespace {

namespace fs = std::filesystem;

constexpr int kTimeoutSeconds = 60;
constexpr unsigned char kGmrunFill = 0x6D, kSimFresh = 0xE5;  // fresh memory: gmrun's fill, the simulated PC's

enum class Window { None, Or, Xor };

struct Checks {
    Window window = Window::None;
    bool workbuf = false;  // the WorkBuffer compared as well
};

struct Case {
    std::string name;
    fs::path script;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.script; }

// What can be compared for the examples (see the top of the file).
Checks exampleChecks(const std::string& name) {
    static const std::map<std::string, Checks> table = {
        {"grids", {Window::Or, false}},
        {"lines", {Window::Or, false}},
        {"stroke_font", {Window::Or, false}},
        {"stroke_symbols", {Window::Or, false}},
    };
    auto it = table.find(name);
    return it == table.end() ? Checks{} : it->second;
}

// A script of this folder says what to compare in a comment line
// "# dosbox: window=or|xor workbuf".
Checks scriptChecks(const std::string& text) {
    Checks c;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("# dosbox:")) continue;
        if (line.find("window=or") != std::string::npos) c.window = Window::Or;
        if (line.find("window=xor") != std::string::npos) c.window = Window::Xor;
        if (line.find("workbuf") != std::string::npos) c.workbuf = true;
    }
    return c;
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const char* dir : {"examples", "tests/dosbox"})
        for (const auto& e : fs::directory_iterator(fs::path(GM_SOURCE_DIR) / dir))
            if (e.path().extension() == ".calls")
                cases.push_back({(std::string(dir) == "examples" ? "example_" : "") + e.path().stem().string(),
                                 e.path()});
    std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
    return cases;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

// Whether a result field holds a segment: which field of which entry, and
// which of its comma- or colon-separated numbers.
int segmentPart(const std::string& entry, const std::string& key) {
    if (entry == "LoadEntry" && key == "table") return 0;
    if ((entry == "OpenDisplay" || entry == "AllocTables") && key == "out1") return 0;
    if (entry == "GetWorkBuffer" && key == "dx") return 0;
    if (entry == "CaptureRows" && key == "out1") return 1;
    return -1;
}

// The result lines equal, but for segment values, which must map one to
// one from the simulated PC's to DOSBox's (and 0, no block, to 0).
class SegmentMatch {
public:
    std::string compare(const std::string& want, const std::string& got) {
        if (want == got) return {};
        const auto w = split(want, ' '), g = split(got, ' ');
        if (w.size() != g.size() || w.empty() || w[0] != g[0]) return "differs";
        for (std::size_t i = 1; i < w.size(); ++i) {
            const auto eq = w[i].find('=');
            if (eq == std::string::npos || g[i].substr(0, eq + 1) != w[i].substr(0, eq + 1)) return "differs";
            const int seg = segmentPart(w[0], w[i].substr(0, eq));
            const char sep = w[0] == "LoadEntry" ? ':' : ',';
            const auto wv = split(w[i].substr(eq + 1), sep), gv = split(g[i].substr(eq + 1), sep);
            if (wv.size() != gv.size()) return "differs";
            for (std::size_t k = 0; k < wv.size(); ++k) {
                if (int(k) != seg) {
                    if (wv[k] != gv[k]) return "differs";
                    continue;
                }
                if ((wv[k] == "0") != (gv[k] == "0")) return "a segment is 0 on one side only";
                auto [it, fresh] = map_.emplace(wv[k], gv[k]);
                if (!fresh && it->second != gv[k])
                    return "segment " + wv[k] + " stood for " + it->second + " before";
            }
        }
        return {};
    }

private:
    std::map<std::string, std::string> map_;
};

std::string where(unsigned offset) {
    return "window offset " + std::to_string(offset) + " (byte " + std::to_string(offset % 0x8000 % 90) +
           " of a row " + std::to_string(4 * (offset % 0x8000 / 90) + offset / 0x8000) + " or " +
           std::to_string(4 * (offset % 0x8000 / 90) + offset / 0x8000 + 2) + ")";
}

std::string readIfThere(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string dosboxConfig(const fs::path& dir, const std::string& options) {
    return "[sdl]\nfullscreen=false\noutput=surface\n"
           "[dosbox]\nmachine=hercules\nmemsize=4\n"
           "[cpu]\ncore=normal\ncputype=386\ncycles=max\n"
           "[mixer]\nnosound=true\n"
           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n"
           "[dos]\nxms=false\nems=false\numb=false\n"
           "[autoexec]\nmount c \"" + dir.string() + "\"\nc:\n"
           "GMRUN GMDRV.EXE RUN.CAL" + options + " > OUT.TXT\nexit\n";
}

bool haveDosbox() { return std::system("command -v dosbox > /dev/null 2>&1") == 0; }
constexpr const char* kNoDosbox =
    "dosbox is not installed: install the Debian package dosbox (apt-get install dosbox; "
    "make check installs it when run as root)";

struct DosboxRun {
    bool timedOut = false;
    bool exited = false;  // DOSBox ended by itself, with status 0
    std::string printed;  // gmrun's standard output, OUT.TXT
};

DosboxRun runDosbox(const fs::path& dir, int timeoutSeconds);

// Plays the call list with the image under DOSBox in a fresh folder of its
// own, gmrun given the options.
DosboxRun playUnderDosbox(const fs::path& dir, const std::string& callList, const fs::path& image,
                          const std::string& options, int timeoutSeconds) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    host::writeFile((dir / "RUN.CAL").string(), callList);
    fs::copy_file(GM_GMRUN_EXE, dir / "GMRUN.EXE");
    fs::copy_file(image, dir / "GMDRV.EXE");
    host::writeFile((dir / "dosbox.conf").string(), dosboxConfig(dir, options));
    return runDosbox(dir, timeoutSeconds);
}

// Runs DOSBox headless in the folder with its dosbox.conf.
DosboxRun runDosbox(const fs::path& dir, int timeoutSeconds) {
    const std::string command = "cd '" + dir.string() + "' && HOME='" + dir.string() +
                                "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 " +
                                std::to_string(timeoutSeconds) + " dosbox -conf dosbox.conf > dosbox.log 2>&1";
    const int status = std::system(command.c_str());
    DosboxRun run;
    run.timedOut = WIFEXITED(status) && WEXITSTATUS(status) == 124;
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.printed = readIfThere(dir / "OUT.TXT");
    return run;
}

// What gmrun printed: the result lines that gmhost printed (segments
// mapped one to one), with what the driver printed through DOS where it
// printed it, at the load, before any result line; and gmrun's own one
// "done" line, the memory all given back.
void expectResultsOf(const host::RunResult& want, const DosboxRun& run, const fs::path& dir) {
    const std::string& printed = run.printed;
    ASSERT_TRUE(run.exited) << "DOSBox "
                            << (run.timedOut ? "did not finish within " + std::to_string(kTimeoutSeconds) + " s"
                                             : std::string("failed"))
                            << " (a call that hangs or crashes); its log is " << (dir / "dosbox.log")
                            << "; gmrun printed:\n"
                            << printed;
    std::vector<std::string> got, own;
    for (const std::string& l : lines(printed)) (l.starts_with("gmrun: ") ? own : got).push_back(l);
    ASSERT_EQ(own.size(), 1u) << printed;
    ASSERT_TRUE(own[0].starts_with("gmrun: done: ")) << printed;
    unsigned before = 0, after = 0;
    ASSERT_EQ(std::sscanf(own[0].c_str(), "%*[^;]; largest free block %u paragraphs before the first call, %u",
                          &before, &after), 2) << own[0];
    EXPECT_EQ(before, after) << "memory returned exactly at the close";

    const std::vector<std::string> expected = lines(want.err + want.out);
    ASSERT_EQ(got.size(), expected.size()) << "gmrun printed:\n" << printed << "gmhost printed:\n"
                                           << want.err << want.out;
    SegmentMatch segments;
    unsigned differing = 0;
    for (std::size_t i = 0; i < got.size() && differing < 10; ++i) {
        const std::string why = segments.compare(expected[i], got[i]);
        differing += !why.empty();
        EXPECT_TRUE(why.empty()) << "line " << i + 1 << ": " << why << "\n  gmhost: " << expected[i]
                                 << "\n  gmrun:  " << got[i];
    }
}

// DOSBox's A000h window after the last call against the simulated PC's
// display memory (see the top of the file).
void expectWindow(Window how, const fs::path& simVram, const fs::path& dosboxWindow) {
    const std::string vram = readIfThere(simVram), window = readIfThere(dosboxWindow);
    ASSERT_EQ(vram.size(), 0x20000u);
    ASSERT_EQ(window.size(), 0x10000u);
    for (unsigned i = 0; i < 0x10000; ++i) {
        const auto b0 = static_cast<unsigned char>(vram[i]), b1 = static_cast<unsigned char>(vram[0x10000 + i]);
        const unsigned char expect = how == Window::Or ? b0 | b1 : b0 ^ b1;
        ASSERT_EQ(static_cast<unsigned char>(window[i]), expect)
            << where(i) << ": the window after the last call is not bank 0 " << (how == Window::Or ? "OR" : "XOR")
            << " bank 1 of the simulated PC";
    }
}

class DosBox : public ::testing::TestWithParam<Case> {};

TEST_P(DosBox, PlaysAsOnTheSimulatedPc) {
    if (!haveDosbox()) FAIL() << kNoDosbox;
    const Case& c = GetParam();
    const std::string text = host::readFile(c.script.string());
    const Checks checks = c.name.starts_with("example_") ? exampleChecks(c.name.substr(8)) : scriptChecks(text);
    const fs::path dir = fs::path(GM_DOSBOX_WORK) / c.name;

    // The simulated PC, with its display memory and (where it has one) its
    // WorkBuffer.
    host::RunOptions sim;
    sim.backend = host::BackendChoice::Dos;
    const fs::path simDir = fs::path(GM_DOSBOX_WORK) / (c.name + "-sim");
    fs::create_directories(simDir);
    sim.outputs.vram = (simDir / "vram.bin").string();
    sim.outputs.workbuf = (simDir / "workbuf.bin").string();
    host::RunResult want = host::runScriptText(text, sim, c.script.string());
    const bool workbuf = want.status == host::kExitOk;
    if (!workbuf) {
        sim.outputs.workbuf.clear();
        want = host::runScriptText(text, sim, c.script.string());
    }
    ASSERT_EQ(want.status, host::kExitOk) << want.err;

    const DosboxRun run = playUnderDosbox(dir, host::compileCallList(c.script.string(), text), GM_DOS_IMAGE,
                                          std::string(" /V WINDOW.BIN") + (workbuf ? " /W WBUF.BIN" : ""),
                                          kTimeoutSeconds);
    expectResultsOf(want, run, dir);
    if (::testing::Test::HasFatalFailure()) return;

    if (checks.window != Window::None) expectWindow(checks.window, simDir / "vram.bin", dir / "WINDOW.BIN");
    if (checks.workbuf) {
        ASSERT_TRUE(workbuf) << "the script leaves no WorkBuffer to compare";
        const std::string mine = readIfThere(simDir / "workbuf.bin"), theirs = readIfThere(dir / "WBUF.BIN");
        ASSERT_EQ(theirs.size(), mine.size());
        for (std::size_t i = 0; i < mine.size(); ++i) {
            const auto m = static_cast<unsigned char>(mine[i]), t = static_cast<unsigned char>(theirs[i]);
            // Bytes the driver never wrote hold each machine's fresh memory.
            ASSERT_TRUE(m == t || (m == kSimFresh && t == kGmrunFill))
                << "WorkBuffer byte " << i << ": " << int(m) << " on the simulated PC, " << int(t) << " under DOSBox";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, DosBox, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Call lists longer than one segment, up to the 65 535 lines that a call
// list holds, played whole, and with their data read in pieces (gmrun's /D
// holds that many paragraphs of it at once).
struct LongList {
    const char* name;
    std::string (*script)();
    const char* options;   // gmrun's
    std::size_t moreThan;  // bytes of the call list: one segment, all memory, what /D holds
    Window window;         // what the picture shows (only the strings draw)
};

void PrintTo(const LongList& l, std::ostream* os) { *os << l.name; }

// OpenDisplay, then GetColor, with a GetExtent (two out cells) on every
// extentEvery-th line.
std::string queries(unsigned lines, unsigned extentEvery) {
    std::string text = "OpenDisplay out 1 out\n";
    for (unsigned line = 2; line <= lines; ++line) text += line % extentEvery ? "GetColor\n" : "GetExtent out out\n";
    return text;
}

// Strings of 40 characters (three paragraphs of data) between GetExtent's
// out cells (one each), so that a string's last paragraph falls at every
// place against the held part's end; each string its own, in a place of
// its own.
std::string strings() {
    std::string text = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\n";
    for (unsigned n = 0; n < 2 * 87; ++n) {
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::string chars;
        for (unsigned k = 0; k < 40; ++k) chars += kAlphabet[(n * 7 + k * 3) % (sizeof kAlphabet - 1)];
        text += "TextAt \"" + chars + "\" " + std::to_string(n % 2 * 360) + " " + std::to_string(n / 2 * 8) + "\n";
        if (n % 3) text += "GetExtent out out\n";
    }
    return text;
}

constexpr std::size_t kSegment = 0x10000, kConventionalMemory = 0xA0000;

const LongList kLongLists[] = {
    {"past_one_segment", [] { return queries(3200, 1); }, "", kSegment, Window::None},
    {"past_one_segment_in_pieces", [] { return queries(3200, 1); }, " /D 8", kSegment, Window::None},
    {"as_many_lines_as_a_list_holds", [] { return queries(65535, 32); }, "", kConventionalMemory, Window::None},
    {"as_many_lines_as_a_list_holds_call_by_call", [] { return queries(65535, 32); }, " /D 2", kConventionalMemory,
     Window::None},
    {"more_data_than_memory_holds", [] { return queries(19001, 1); }, "", kConventionalMemory, Window::None},
    {"strings_in_pieces", strings, " /D 4 /V WINDOW.BIN", 4 * 16, Window::Or},
};

class LongLists : public ::testing::TestWithParam<LongList> {};

TEST_P(LongLists, PlayWhole) {
    if (!haveDosbox()) FAIL() << kNoDosbox;
    const LongList& l = GetParam();
    const std::string text = l.script();
    const fs::path dir = fs::path(GM_DOSBOX_WORK) / (std::string("long_") + l.name);
    const fs::path simDir = fs::path(GM_DOSBOX_WORK) / (std::string("long_") + l.name + "-sim");
    fs::create_directories(simDir);
    host::RunOptions sim;
    sim.backend = host::BackendChoice::Dos;
    sim.outputs.vram = (simDir / "vram.bin").string();
    const host::RunResult want = host::runScriptText(text, sim, "long.calls");
    ASSERT_EQ(want.status, host::kExitOk) << want.err;
    const std::string list = host::compileCallList("long.calls", text);
    ASSERT_GT(list.size(), l.moreThan);
    expectResultsOf(want, playUnderDosbox(dir, list, GM_DOS_IMAGE, l.options, kTimeoutSeconds), dir);
    if (l.window != Window::None && !HasFatalFailure())
        expectWindow(l.window, simDir / "vram.bin", dir / "WINDOW.BIN");
}

INSTANTIATE_TEST_SUITE_P(Lists, LongLists, ::testing::ValuesIn(kLongLists),
                         [](const ::testing::TestParamInfo<LongList>& info) { return std::string(info.param.name); });

// A call whose data is more than /D lets gmrun hold stops it before the
// call, naming the call: its pieces are never cut at the held part's end.
TEST(LongListLimits, ACallLargerThanTheHeldPartStops) {
    if (!haveDosbox()) FAIL() << kNoDosbox;
    const struct {
        const char* script;
        const char* options;
        const char* message;
    } cases[] = {
        {"OpenDisplay out 1 out\n", " /D 1", "RUN.CAL:1: OpenDisplay: its data, 2 paragraphs, is more than the 1 "},
        {"OpenDisplay out 1 out\nTextAt \"0123456789012345678901234567890123456789\" 0 0\n", " /D 2",
         "RUN.CAL:2: TextAt: its data, 3 paragraphs, is more than the 2 "},
    };
    for (const auto& c : cases) {
        const fs::path dir = fs::path(GM_DOSBOX_WORK) / "long_limit";
        const DosboxRun run =
            playUnderDosbox(dir, host::compileCallList("limit.calls", c.script), GM_DOS_IMAGE, c.options, kTimeoutSeconds);
        EXPECT_TRUE(run.exited) << c.script;
        EXPECT_NE(run.printed.find(c.message), std::string::npos) << "gmrun printed:\n" << run.printed;
        EXPECT_EQ(run.printed.find("gmrun: done:"), std::string::npos) << run.printed;
    }
}

// gmrun's own checks, under DOSBox: a stand-in driver whose every entry is
// one faulty routine, a call of it, and the line gmrun must stop with.
struct Fault {
    const char* name;
    std::vector<std::uint8_t> routine;  // 16-bit code, ending in a far return
    const char* script;
    const char* message;  // in gmrun's output; nullptr: the run must time out
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// An MZ image: LoadEntry at offset 0 fills the LoadBlock (interface 13, the
// table at 0040h in its own segment) and returns 3 paragraphs; every slot
// of the table is the routine at 0020h.
std::string standInDriver(const std::vector<std::uint8_t>& routine) {
    std::vector<std::uint8_t> module = {
        0x55,                                // push bp
        0x8B, 0xEC,                          // mov bp, sp
        0xC4, 0x5E, 0x06,                    // les bx, [bp+6]: the LoadBlock
        0x26, 0xC7, 0x07, 0x0D, 0x00,        // mov word es:[bx], 13
        0x26, 0xC7, 0x47, 0x02, 0x40, 0x00,  // mov word es:[bx+2], 0040h
        0x26, 0x8C, 0x4F, 0x04,              // mov es:[bx+4], cs
        0xB8, 0x03, 0x00,                    // mov ax, 3
        0x5D,                                // pop bp
        0xCA, 0x04, 0x00,                    // retf 4
    };
    module.resize(0x20, 0x90);
    module.insert(module.end(), routine.begin(), routine.end());
    module.resize(0x40, 0x90);
    for (unsigned slot = 0; slot < 52; ++slot) module.insert(module.end(), {0x20, 0x00});
    std::vector<std::uint8_t> file(32, 0);
    const unsigned size = unsigned(file.size() + module.size());
    const unsigned header[] = {0x5A4D, size % 512, (size + 511) / 512, 0, 2, 0, 0, 0, 0x100, 0, 0, 0, 0x1C};
    for (unsigned i = 0; i < std::size(header); ++i) {
        file[2 * i] = std::uint8_t(header[i]);
        file[2 * i + 1] = std::uint8_t(header[i] >> 8);
    }
    file.insert(file.end(), module.begin(), module.end());
    return std::string(file.begin(), file.end());
}

const Fault kFaults[] = {
    {"si", {0x31, 0xF6, 0xCB}, "GetColor\n", "GetColor: SI was 5151h, came back 0000h"},  // xor si, si
    {"ds", {0x0E, 0x1F, 0xCB}, "GetColor\n", "GetColor: DS was "},                         // push cs; pop ds
    {"sp", {0xCA, 0x02, 0x00}, "GetColor\n", "GetColor: SP was "},                         // retf 2
    {"interrupts", {0xFA, 0xCB}, "GetColor\n", "GetColor: returned with interrupts disabled"},  // cli
    // mov ax, cs; dec ax; mov es, ax; mov byte es:[0], 0: its own control block
    {"chain", {0x8C, 0xC8, 0x48, 0x8E, 0xC0, 0x26, 0xC6, 0x06, 0x00, 0x00, 0x00, 0xCB}, "GetColor\n",
     "GetColor: the DOS memory chain is broken at "},
    // mov ah, 48h; mov bx, 1; int 21h: a paragraph kept past the close
    {"leak", {0xB4, 0x48, 0xBB, 0x01, 0x00, 0xCD, 0x21, 0xCB}, "CloseDisplay\n",
     "CloseDisplay: DOS memory not returned"},
    {"hang", {0xEB, 0xFE}, "GetColor\n", nullptr},  // jmp $
    {"fs", {0x8C, 0xC8, 0x8E, 0xE0, 0xCB}, "GetColor\n", "GetColor: FS was F5F5h, came back "},  // mov ax, cs; mov fs, ax
    {"gs", {0x8C, 0xC8, 0x8E, 0xE8, 0xCB}, "GetColor\n", "GetColor: GS was 6565h, came back "},  // mov ax, cs; mov gs, ax
    // push fs; push gs; pop fs; pop gs: saved in one order, restored in the other
    {"fs_gs_swapped", {0x0F, 0xA0, 0x0F, 0xA8, 0x0F, 0xA1, 0x0F, 0xA9, 0xCB}, "GetColor\n",
     "GetColor: FS was F5F5h, came back 6565h"},
    // xor esi (edi, ebp), 10000h: the upper half only
    {"esi_upper", {0x66, 0x81, 0xF6, 0x00, 0x00, 0x01, 0x00, 0xCB}, "GetColor\n",
     "GetColor: the upper half of ESI was E510h, came back E511h"},
    {"edi_upper", {0x66, 0x81, 0xF7, 0x00, 0x00, 0x01, 0x00, 0xCB}, "GetColor\n",
     "GetColor: the upper half of EDI was ED10h, came back ED11h"},
    {"ebp_upper", {0x66, 0x81, 0xF5, 0x00, 0x00, 0x01, 0x00, 0xCB}, "GetColor\n",
     "GetColor: the upper half of EBP was EB10h, came back EB11h"},
};

class GmrunChecks : public ::testing::TestWithParam<Fault> {};

TEST_P(GmrunChecks, StopAtAFaultyEntry) {
    if (!haveDosbox()) FAIL() << kNoDosbox;
    const Fault& f = GetParam();
    const fs::path dir = fs::path(GM_DOSBOX_WORK) / (std::string("fault_") + f.name);
    const fs::path image = fs::path(GM_DOSBOX_WORK) / (std::string("fault_") + f.name + ".exe");
    host::writeFile(image.string(), standInDriver(f.routine));
    const DosboxRun run = playUnderDosbox(dir, host::compileCallList("fault.calls", f.script), image, "",
                                          f.message ? kTimeoutSeconds : 5);
    if (!f.message) {
        EXPECT_TRUE(run.timedOut) << "gmrun printed:\n" << run.printed;
        return;
    }
    EXPECT_NE(run.printed.find(std::string("gmrun: RUN.CAL:")), std::string::npos) << run.printed;
    EXPECT_NE(run.printed.find(f.message), std::string::npos) << "gmrun printed:\n" << run.printed;
    EXPECT_EQ(run.printed.find("gmrun: done:"), std::string::npos) << run.printed;
}

INSTANTIATE_TEST_SUITE_P(Faults, GmrunChecks, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// gmrun names a switch it does not know, then shows its usage.
TEST(GmrunCommandLine, NamesAnUnknownSwitch) {
    if (!haveDosbox()) FAIL() << kNoDosbox;
    const fs::path dir = fs::path(GM_DOSBOX_WORK) / "unknown_switch";
    const DosboxRun run = playUnderDosbox(dir, host::compileCallList("s.calls", "GetColor\n"), GM_DOS_IMAGE, " /X",
                                          kTimeoutSeconds);
    ASSERT_TRUE(run.exited) << run.printed;
    EXPECT_TRUE(run.printed.starts_with("gmrun: unknown switch /X: the switches are /V /W /K /M /D\r\nusage: GMRUN"))
        << run.printed;
}

// The pc/ folder as a user gets it: its dosbox.conf, whose autoexec is
// replaced by EXAMPLES.BAT run to its end. With /N it plays every example
// without waiting for a key; without it, it waits at the first.
TEST(PcFolder, ExamplesWaitForAKeyUnlessToldNot) {
    if (!haveDosbox()) FAIL() << kNoDosbox;
    struct {
        const char* name;
        const char* arguments;
        bool waits;
    } const cases[] = {{"nowait", " /N", false}, {"nowait_lower", " /n", false}, {"wait", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::path(GM_DOSBOX_WORK) / (std::string("pc_") + c.name);
        fs::remove_all(dir);
        fs::copy(GM_PC_DIR, dir);
        std::string conf = host::readFile((dir / "dosbox.conf").string());
        const std::size_t autoexec = conf.find("[autoexec]");
        ASSERT_NE(autoexec, std::string::npos) << conf;
        EXPECT_NE(conf.find("cputype=386"), std::string::npos);
        EXPECT_NE(conf.find("\nEXAMPLES\n", autoexec), std::string::npos) << "the folder's autoexec runs EXAMPLES";
        conf.resize(autoexec);
        conf += "[autoexec]\nmount c .\nc:\nCALL EXAMPLES" + std::string(c.arguments) + "\nECHO end > END.TXT\nexit\n";
        host::writeFile((dir / "dosbox.conf").string(), conf);
        const DosboxRun run = runDosbox(dir, c.waits ? 10 : kTimeoutSeconds);
        if (c.waits) {
            EXPECT_TRUE(run.timedOut);
            EXPECT_FALSE(fs::exists(dir / "END.TXT"));
        } else {
            EXPECT_TRUE(run.exited) << "DOSBox did not end by itself; its log is " << (dir / "dosbox.log");
            EXPECT_TRUE(fs::exists(dir / "END.TXT")) << "EXAMPLES.BAT did not run to its end";
        }
    }
}

}  // namespace
