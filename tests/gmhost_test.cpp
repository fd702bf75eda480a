// The built gmhost tool, run as a user runs it: a table of invocations with
// their exit statuses, standard output and standard error, then the files it
// writes. Every invocation that runs a script runs on each back end.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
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

// One finished run. A status of -1 stands for a run that gave no exit status at all, and cannot be
// mistaken for one, since WEXITSTATUS yields 0 to 255.
struct ToolRun {
    int status = -1;
    // Stays empty when the caller sent standard output elsewhere through Launch::stdoutTo, so an
    // expectation on it must then be exact("").
    std::string out;
    std::string err;
};

// The text must hold no single quote of its own, which would end the quoting early. Spaces, dollar
// signs and backslashes inside reach the program unchanged.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string freshPath(const std::string& name) { return testing_support::freshPath("gmhost_test", name); }

// Where gmhost's standard streams go, and how large a file it may write.
struct Launch {
    // When set, gmhost() ignores its input text and leaves stdin.txt unwritten. The tool then has
    // the very file on its standard input, not a copy, which the ScriptOnStandardInput case relies
    // on.
    std::string stdinFrom;  // a file, in place of the input text
    // When set, nothing is read back into ToolRun::out: a device such as /dev/full would supply
    // zero bytes without end.
    std::string stdoutTo;   // a file or device, in place of r.out
    // The limit holds for every file the run writes, stderr.txt included, so messages expected
    // under it must be shorter than it.
    rlim_t fileSizeLimit = RLIM_INFINITY;  // bytes: a disk that fills up at that size
};

// Runs the shell command with the file size limit: past it, a write fails
// with EFBIG (SIGXFSZ is ignored) as on a full disk.
int runShell(const std::string& command, rlim_t fileSizeLimit) {
    // Both ways out of this function return a raw wait status, as std::system does, so the caller
    // decodes them alike with WIFEXITED and WEXITSTATUS.
    if (fileSizeLimit == RLIM_INFINITY) return std::system(command.c_str());
    // The limit is set in a child because it would otherwise bind the test process too, and an
    // unprivileged process cannot raise a hard limit again once it is lowered.
    const pid_t child = fork();
    if (child == 0) {
        // Soft and hard limit alike, so that no program started below can lift it.
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        // An ignored signal stays ignored across exec, so the shell and gmhost inherit this. With
        // the default action the first write past the limit would kill gmhost before it could
        // report the error.
        signal(SIGXFSZ, SIG_IGN);
        // The cast makes the terminator a pointer: in a variadic call a plain null constant may be
        // passed as an int of another width.
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and the stdio buffers copied
        // from the parent, which would otherwise be run and flushed a second time; 127 is also
        // what std::system reports for a shell it cannot start.
        _exit(127);
    }
    int raw = -1;
    // A failed fork or wait gives -1, in which WIFEXITED finds no normal exit, so the run ends up
    // with status -1 in ToolRun.
    if (child < 0 || waitpid(child, &raw, 0) != child) return -1;
    return raw;
}

// Runs gmhost with the arguments (each quoted for the shell), standard input
// from a file holding input.
ToolRun gmhost(const std::vector<std::string>& args, const std::string& input = "", const Launch& how = {}) {
    // The three stream files have fixed names in one directory, so each run overwrites those of
    // the run before; their contents are copied into the ToolRun before returning, which lets a
    // test hold several results at once.
    const fs::path dir = testing_support::testDir("gmhost_test");
    const std::string in = how.stdinFrom.empty() ? (dir / "stdin.txt").string() : how.stdinFrom,
                      out = how.stdoutTo.empty() ? (dir / "stdout.txt").string() : how.stdoutTo,
                      err = (dir / "stderr.txt").string();
    // Written even for empty input, because the shell refuses to start the command when the file
    // after < does not exist.
    if (how.stdinFrom.empty()) host::writeFile(in, input);
    // GM_GMHOST is a macro holding the path of the tool under test, so the run does not depend on
    // PATH.
    std::string command = quoted(GM_GMHOST);
    for (const std::string& a : args) command.append(" ").append(quoted(a));
    // The shell opens and truncates the output files before gmhost starts, so text of an earlier
    // run cannot be taken for this one's, even if the tool writes nothing.
    command.append(" <").append(quoted(in)).append(" >").append(quoted(out)).append(" 2>").append(quoted(err));
    const int raw = runShell(command, how.fileSizeLimit);
    ToolRun r;
    // This is the status of the shell around gmhost. A test that must see the signal which ended
    // gmhost forks the tool itself, as InterruptedRunLeavesNothing does.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (how.stdoutTo.empty()) r.out = host::readFile(out);
    r.err = host::readFile(err);
    return r;
}

// Writes the text as a script file and returns its path, ready to stand in an argument list.
std::string script(const std::string& name, const std::string& text) {
    const std::string path = freshPath(name);
    host::writeFile(path, text);
    return path;
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and so does "a\nb". Empty text
// gives none, which lets callers count lines by the size of the result.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// What a stream must hold: exactly a text, a match of a regular expression,
// or a text somewhere in it. "{SCRIPT}" in the text stands for the script's path.
struct Expect {
    // Matches must cover the whole stream, newlines included, while Contains is satisfied by one
    // occurrence anywhere.
    enum How { Exact, Matches, Contains } how = Exact;
    std::string text;
};
// With an empty text this demands a silent stream, which is how the tables state that nothing was
// printed or warned of.
Expect exact(std::string t) { return {Expect::Exact, std::move(t)}; }
// The pattern is in std::regex's default ECMAScript grammar, where a dot does not match a newline;
// the tables therefore write [^\n]* and an explicit \n for each line they allow.
Expect matches(std::string t) { return {Expect::Matches, std::move(t)}; }
Expect contains(std::string t) { return {Expect::Contains, std::move(t)}; }

// Replaces until no mark is left, so the path itself must not contain "{SCRIPT}", or the loop
// would not end.
std::string replaced(std::string text, const std::string& path) {
    // 8 is the length of "{SCRIPT}", braces included.
    for (std::size_t at; (at = text.find("{SCRIPT}")) != std::string::npos;) text.replace(at, 8, path);
    return text;
}

// Uses EXPECT throughout, so a mismatch on standard output does not keep the caller from checking
// standard error as well. The stream's name goes into the failure message to tell the two apart.
void check(const Expect& e, const std::string& got, const std::string& path, const char* stream) {
    // The path goes in before a Matches pattern is compiled. It therefore becomes part of the
    // regular expression, where its dots match themselves among other characters.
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
        // Where char is signed, a byte such as 89h is negative and would compare below 20h; as
        // unsigned it is 137 and is refused by the upper bound of 7Fh.
        const auto u = static_cast<unsigned char>(c);
        // A carriage return passes because standard error may end a line in CR LF: the
        // LoadDirective case accepts \r?\n there. The assertion leaves this function at the first
        // bad byte, and the caller goes on.
        ASSERT_TRUE(u == '\n' || u == '\r' || (u >= 0x20 && u < 0x7F)) << "byte " << unsigned(u) << " in:\n" << err;
    }
}

struct Invocation {
    // Names the test and also the script file, so it must be unique in its table and hold only
    // letters, digits and underscores, as GoogleTest demands of parameter names.
    const char* name;
    std::vector<std::string> args;  // "{SCRIPT}" stands for the script's path, each "{FILE}" for a fresh one
    // Being on both paths, one text serves a case that names "{SCRIPT}" and one that gives "-".
    // Cases that never get as far as reading a script leave it empty.
    std::string script;             // the script file's text, also standard input
    // The tables hold to a convention: 2 where the command line, the script or an output is
    // refused, or --strict stops the run; 1 where a write fails.
    int status;
    Expect out;
    Expect err;
    // Null means capture as usual. With a device, out must be exact(""), since nothing is read
    // back.
    const char* stdoutTo = nullptr;  // a device in place of the captured standard output
};
// GoogleTest finds this by the argument's type when it describes a parameter; without it, it would
// print the struct's raw bytes.
void PrintTo(const Invocation& c, std::ostream* os) { *os << c.name; }

// Turns a table row into a run: writes the script, fills in the marks, inserts the extra options
// and launches. The script's path goes back through the last parameter because check() needs it to
// fill in the expected texts.
ToolRun invoke(const Invocation& c, const std::vector<std::string>& extra, std::string& path) {
    path = script(std::string(c.name) + ".calls", c.script);
    std::vector<std::string> args = c.args;
    // Counts across all arguments, so each mark gets its own file. In OptionWithEquals,
    // --pbm={FILE} ends in out1.bin and --trace={FILE} in out2.bin; sharing one name would make
    // gmhost refuse the pair.
    int files = 0;
    for (std::string& a : args) {
        a = replaced(a, path);
        // The inner loop handles several marks in one argument; 6 is the length of "{FILE}".
        for (std::size_t at; (at = a.find("{FILE}")) != std::string::npos;)
            a.replace(at, 6, freshPath("out" + std::to_string(++files) + ".bin"));
    }
    // After the command's name, before the options end (--).
    args.insert(args.begin() + (args.empty() ? 0 : 1), extra.begin(), extra.end());
    // An empty string in Launch means the default stream file, so a null stdoutTo has to be turned
    // into one here; building a std::string from a null pointer is not allowed.
    return gmhost(args, c.script, {"", c.stdoutTo ? c.stdoutTo : "", RLIM_INFINITY});
}

// Gives an empty string for zero or fewer times. It builds scripts and expected outputs too long
// to write out, such as 9000 GetExtent calls with their 9000 result lines.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A window, then plausibly wrong calls: each is warned of on its own line.
const std::string kWindowed = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\n";
// Closes each warning of a normal run. Under --strict the same message ends in "(an error with
// --strict)" instead, as StrictStopsAtTheWarning shows.
const std::string kQuietHides = " (--quiet hides this)\n";
// The plain script of the tables: three calls, each printing one result line and none drawing a
// figure, so no window warning is due and standard error stays empty.
const std::string kScales = "OpenDisplay out 1 out\nSetScale 3\nGetScale\n";
// A pattern, not a text: out1 of OpenDisplay is left open to any number, while the scale set on
// the second line must come back on the third.
const std::string kScaleLines = "OpenDisplay ax=0 out1=[0-9]+ out2=0\nSetScale ax=3\nGetScale ax=3\n";
const std::string kUnwindowed = "OpenDisplay out 1 out\nLine 0 0 9 9\nFillRect 0 0 5 5\n";
// The line number 2 is that of the first drawing call of kUnwindowed, so the two constants must
// change together.
const std::string kWindowWarning =
    "{SCRIPT}:2: warning: Line draws while the window is 0 0 0 0, the one it starts with (no SetWindow in "
    "force), so it covers one pixel at most; give SetWindow 0 0 719 695 first for the whole screen (--quiet "
    "hides this)\n";

// The words after the last colon are the C library's for ENOSPC, the error each write to /dev/full
// gives.
const std::string kFullStdout = "gmhost: cannot write standard output: No space left on device\n";

// Invocations that never reach the driver: help, version, the entry
// reference and bad command lines; and compile's outputs (compile runs on
// the native build alone).
const Invocation kWithoutDriver[] = {
    {"Help", {"--help"}, "", 0, contains("gmhost entries [NAME...]"), exact("")},
    {"RunHelp", {"run", "--help"}, "", 0, contains("--frames DIR"), exact("")},
    {"EntriesHelp", {"entries", "-h"}, "", 0, contains("--markdown"), exact("")},
    {"Version", {"--version"}, "", 0, matches("gmhost [^ ]+ \\(gmdrv, back ends native and dos\\)\n"), exact("")},
    {"ShortVersion", {"-V"}, "", 0, matches("gmhost [^ ]+ \\(gmdrv, back ends native and dos\\)\n"), exact("")},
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
    // An unknown option is named as unknown, value or not, with the nearest
    // known one, and every error names the command's own help.
    {"UnknownOptionLast", {"run", "{SCRIPT}", "--svg"}, "", 2, exact(""),
     exact("gmhost: unknown option '--svg' for run: did you mean --png?\nsee gmhost run --help for the usage\n")},
    {"MisspeltOption", {"run", "{SCRIPT}", "--pgn", "x.png"}, "", 2, exact(""),
     contains("unknown option '--pgn' for run: did you mean --png?\n")},
    {"MisspeltOptionEquals", {"run", "{SCRIPT}", "--backnd=dos"}, "", 2, exact(""),
     contains("unknown option '--backnd' for run: did you mean --backend?\n")},
    {"DoubledShortOption", {"run", "{SCRIPT}", "-qq"}, "", 2, exact(""),
     contains("unknown option '-qq' for run: did you mean -q?\n")},
    {"VersionUnderRun", {"run", "--version"}, "", 2, exact(""),
     contains("unknown option '--version' for run; gmhost --version shows the version\n")},
    {"FarFromAnyOption", {"run", "{SCRIPT}", "--colour"}, "", 2, exact(""),
     exact("gmhost: unknown option '--colour' for run\nsee gmhost run --help for the usage\n")},
    {"ErrorNamesEntriesHelp", {"entries", "--all"}, "", 2, exact(""),
     exact("gmhost: unknown option '--all' for entries\nsee gmhost entries --help for the usage\n")},
    {"ErrorNamesGmhostHelp", {"draw"}, "", 2, exact(""), contains("\nsee gmhost --help for the usage\n")},
    {"DashDashEndsTheOptions", {"run", "--", "--weird.calls"}, "", 2, exact(""), contains("--weird.calls")},
    {"GifDelayNotANumber", {"run", "{SCRIPT}", "--gif", "{FILE}", "--gif-delay", "fast"}, "", 2, exact(""),
     contains("--gif-delay is hundredths of a second, 0 to 65535, not 'fast'")},
    {"GifDelayWithoutGif", {"run", "{SCRIPT}", "--gif-delay=5"}, "", 2, exact(""),
     contains("--gif-delay sets the delay of --gif's frames: give --gif with it")},
    {"CompileTakesTwoFiles", {"compile", "{SCRIPT}"}, "", 2, exact(""),
     contains("compile takes a SCRIPT and an OUT file (- for standard input and output)\nsee gmhost compile --help")},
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
    {"CompileOntoTheScript", {"compile", "{SCRIPT}", "{SCRIPT}"}, kScales, 2, exact(""),
     exact("gmhost: compile: {SCRIPT} is the script; give the call list another name\n")},
    {"CompileToAFullDevice", {"compile", "{SCRIPT}", "/dev/full"}, kScales, 1, exact(""),
     exact("gmhost: cannot write /dev/full: No space left on device\n")},
    {"CompileIntoNoDirectory", {"compile", "{SCRIPT}", "/nonexistent/x.cal"}, kScales, 2, exact(""),
     exact("gmhost: cannot write /nonexistent/x.cal: no directory /nonexistent\n")},
    {"HelpToAFullDevice", {"--help"}, "", 1, exact(""), exact(kFullStdout), "/dev/full"},
    {"EntriesToAFullDevice", {"entries"}, "", 1, exact(""), exact(kFullStdout), "/dev/full"},
    {"EndlessNulsRefusedAtOnce", {"run", "/dev/zero"}, "", 2, exact(""),
     exact("/dev/zero:1: a NUL byte: this is not a text file; a call script is text, one call a line (the first "
           "NUL is byte 0 of the file)\n")},
    {"DirectoryAsScript", {"run", "/"}, "", 2, exact(""), exact("gmhost: cannot read /: Is a directory\n")},
};

// Takes a plain Invocation and no back end, so each row of the table runs once.
class GmhostWithoutDriver : public testing::TestWithParam<Invocation> {};

// The extra arguments are empty here, so gmhost gets the row's arguments with only their marks
// filled in. That matters to rows like NoCommand, where an added option would change what is being
// tested.
TEST_P(GmhostWithoutDriver, StatusOutputAndMessages) {
    const Invocation& c = GetParam();
    std::string path;
    const ToolRun r = invoke(c, {}, path);
    EXPECT_EQ(r.status, c.status) << r.err;
    check(c.out, r.out, path, "stdout");
    check(c.err, r.err, path, "stderr");
    // Also checked where the expected text is only a part of the stream, since a raw byte could
    // stand in the rest.
    expectPlainText(r.err);
}

// The row's own name replaces GoogleTest's running number, so a filter such as *MisspeltOption*
// picks a case and adding rows renames none.
INSTANTIATE_TEST_SUITE_P(Invocations, GmhostWithoutDriver, testing::ValuesIn(kWithoutDriver),
                         [](const auto& info) { return std::string(info.param.name); });

// Invocations that run a script, each on every back end.
const Invocation kRuns[] = {
    {"ResultLines", {"run", "{SCRIPT}"}, kScales, 0, matches(kScaleLines), exact("")},
    {"ScriptFromStandardInput", {"run", "-"}, kScales, 0, matches(kScaleLines), exact("")},
    {"ScriptAfterDashDash", {"run", "--quiet", "--", "{SCRIPT}"}, kScales, 0, exact(""), exact("")},
    // Progress shows on a terminal only (GmhostFiles.OnATerminal).
    {"LongRunSilentWithoutATerminal", {"run", "{SCRIPT}", "--gif", "{FILE}"}, kScales, 0,
     matches(kScaleLines), exact("")},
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
    // Lines the driver takes that are plausibly wrong: warned of once each,
    // with the line's number; --quiet hides them, --strict stops there.
    {"ShortBitmapWarned", {"run", "{SCRIPT}"}, kWindowed + "PutBitmap [FF] 64 8 10 10 0 0 0\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\n"),
     exact("{SCRIPT}:3: warning: PutBitmap reads 512 bytes (64 rows of 8 bytes) where 1 is given; the rest comes "
           "from the host memory beyond them" + kQuietHides)},
    {"ShortTurnedBitmapWarned", {"run", "{SCRIPT}"}, kWindowed + "PutBitmap [FF 00] 16 1 10 10 15 7 1\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\n"),
     contains("{SCRIPT}:3: warning: PutBitmap reads 16 bytes (its source of 16 x 8 pixels, 8 rows of 2 bytes) "
              "where 2 are given")},
    {"WholeBitmapNotWarned", {"run", "{SCRIPT}"}, kWindowed + "PutBitmap [FF 81 FF] 3 1 10 10 0 0 0\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\n"), exact("")},
    {"ShortPointListWarned", {"run", "{SCRIPT}"}, kWindowed + "PointList 9 {100 100 1 1 2 2}\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\n"),
     exact("{SCRIPT}:3: warning: PointList promises 9 records but gives 3, and no 0 0 record ends it before; the "
           "driver reads the rest from the host memory beyond them" + kQuietHides)},
    {"PointListEndedEarlyNotWarned", {"run", "{SCRIPT}"}, kWindowed + "PointList 9 {100 100 1 1 0 0}\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\n"), exact("")},
    {"Utf8TextWarned", {"run", "{SCRIPT}"}, kWindowed + "GetColor\nTextAt \"caf\xC3\xA9\" 10 10\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\nGetColor ax=15\n"),
     exact("{SCRIPT}:4: warning: TextAt's text is UTF-8 beyond ASCII, and the font takes one byte a cell (20h to "
           "7Eh; bit 7 bars it): the character C3h A9h comes out as 2 cells, 'C' with a bar over it and ')' with a "
           "bar over it" + kQuietHides)},
    {"BarredEscapesNotWarned", {"run", "{SCRIPT}"}, kWindowed + "TextAt \"\\xC1\\xC2 \\x7F\" 10 10\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\n"), exact("")},
    {"ReversedWindowWarned", {"run", "{SCRIPT}"}, "OpenDisplay out 1 out\nSetWindow 500 600 100 695\n", 0,
     matches("OpenDisplay ax=0 [^\n]*\n"),
     exact("{SCRIPT}:2: warning: SetWindow's corners are reversed (xMin 500 > xMax 100): such a window holds no "
           "point, so figures are clipped away but for lines along a reversed axis that reach across it; give the "
           "minimum corner first" + kQuietHides)},
    {"DrawingAfterAFailedOpenWarned", {"run", "{SCRIPT}"},
     "@dosfree 10\nOpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 9 9\nLine 0 0 9 9\n", 0,
     exact("OpenDisplay ax=0 out1=0 out2=8\n"),
     exact("{SCRIPT}:4: warning: Line draws, but the OpenDisplay of line 2 failed with error byte 8; the script goes "
           "on as if it had opened" + kQuietHides)},
    {"WarningsQuiet", {"run", "{SCRIPT}", "--quiet"}, kWindowed + "PointList 9 {100 100 1 1 2 2}\n", 0, exact(""),
     exact("")},
    {"StrictStopsAtTheWarning", {"run", "{SCRIPT}", "--strict", "--pbm", "{FILE}"},
     kWindowed + "PointList 9 {100 100 1 1 2 2}\nGetColor\n", 2, matches("OpenDisplay ax=0 [^\n]*\n"),
     exact("{SCRIPT}:3: PointList promises 9 records but gives 3, and no 0 0 record ends it before; the driver reads "
           "the rest from the host memory beyond them (an error with --strict)\n")},
    {"StrictQuietStillStops", {"run", "{SCRIPT}", "--strict", "-q"}, kUnwindowed, 2, exact(""),
     contains("{SCRIPT}:2: Line draws while the window is 0 0 0 0")},
    {"StrictWithoutWarningsRuns", {"run", "{SCRIPT}", "--strict"}, kScales, 0, matches(kScaleLines), exact("")},
    {"ByteOrderMarkSkipped", {"run", "{SCRIPT}"}, "\xEF\xBB\xBFGetColor\n", 0, exact("GetColor ax=15\n"), exact("")},
    {"BinaryScriptEscaped", {"run", "-"}, "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, 2, exact(""),
     exact("<stdin>:1: unknown entry '\\x89PNG': write the name as the entry table spells it (Line, TextAtZ, "
           "...) or Slot N; gmhost entries lists them all\n")},
    {"NulByteRefused", {"run", "{SCRIPT}"}, "GetColor\nGetColor\0\n"s, 2, exact(""),
     contains("{SCRIPT}:2: a NUL byte: this is not a text file")},
    {"NulOnStandardInputRunsNothing", {"run", "-"}, "GetColor\nGetColor\0\n"s, 2, exact(""),
     exact("<stdin>:2: a NUL byte: this is not a text file; a call script is text, one call a line (the first NUL "
           "is byte 17 of the file)\n")},
    {"LinesEndingInCarriageReturns", {"run", "{SCRIPT}"}, "OpenDisplay out 1 out\rGetColor\r", 2, exact(""),
     exact("{SCRIPT}:1: this line holds 2 carriage returns (CR) with text after them: the script's lines end in CR "
           "alone, and a call script's lines end in LF or CR LF; convert it first, as with tr '\\r' '\\n' < FILE > "
           "NEW\n")},
    {"ArgumentTooLargeRunsNothing", {"run", "{SCRIPT}"}, "GetColor\nPointList 1 {" + repeated("1 ", 32761) + "}\n", 2,
     exact(""),
     exact("{SCRIPT}:2: argument 2 (points) of PointList takes 65522 bytes of host memory, and one argument holds at "
           "most 65520: make it shorter\n")},
    {"LongScriptFromStandardInput", {"run", "-"}, "OpenDisplay out 1 out\n" + repeated("GetExtent out out\n", 9000) + "GetColor\n",
     0, contains(repeated("GetExtent out1=719 out2=695\n", 9000) + "GetColor ax=15\n"), exact("")},
    {"MisspeltEntry", {"run", "{SCRIPT}"}, "OpenDisplay out 1 out\nSetWin 0 0 719 695\n", 2, exact(""),
     exact("{SCRIPT}:2: unknown entry 'SetWin': did you mean SetWindow (xMin yMin xMax yMax)?\n")},
    {"LoadDirective", {"run", "{SCRIPT}"}, "@load 0xA55B\n", 0,
     matches("LoadEntry ax=[0-9]+ interface=13 table=[0-9]+:[0-9]+ device=2\n"), matches("[^\n]+\r?\n")},
    {"NoWorkBuffer", {"run", "{SCRIPT}", "--workbuf", "{FILE}"}, "GetColor\n", 2, exact("GetColor ax=15\n"),
     contains("--workbuf: the driver has no WorkBuffer after the last call")},
    {"UncreatableOutputRunsNothing", {"run", "{SCRIPT}", "--png", "/proc/x.png"}, kScales, 2, exact(""),
     matches("gmhost: --png: cannot write /proc/x.png: cannot create a file in /proc: [^\n]+; nothing was run\n")},
    {"OutputIsTheScript", {"run", "{SCRIPT}", "--png", "{SCRIPT}"}, kScales, 2, exact(""),
     exact("gmhost: --png: {SCRIPT} is the script; give the output another name; nothing was run\n")},
    {"TwoOutputsOneFile", {"run", "{SCRIPT}", "--pbm", "{SCRIPT}.out", "--trace={SCRIPT}.out"}, kScales, 2, exact(""),
     exact("gmhost: --pbm and --trace both write {SCRIPT}.out; give each its own file; nothing was run\n")},
    // Standard output that takes nothing: the result lines (held back, or
    // filling the buffer mid-run) and each file written there.
    {"ResultLinesToAFullDevice", {"run", "{SCRIPT}"}, kScales, 1, exact(""), exact(kFullStdout), "/dev/full"},
    {"ManyResultLinesToAFullDevice", {"run", "{SCRIPT}"}, kScales + repeated("GetScale\n", 1000), 1, exact(""),
     matches("{SCRIPT}:[0-9]+: cannot write the result lines to standard output: No space left on device\n"),
     "/dev/full"},
    {"PictureToAFullDevice", {"run", "{SCRIPT}", "--png", "-"}, kScales, 1, exact(""),
     contains("{SCRIPT}: --png: cannot write standard output: No space left on device\n"), "/dev/full"},
    {"GifToAFullDevice", {"run", "{SCRIPT}", "-q", "--gif", "-"}, kScales, 1, exact(""),
     exact("{SCRIPT}: --gif: cannot write standard output: No space left on device\n"), "/dev/full"},
    {"TraceToAFullDevice", {"run", "-", "-q", "--trace=-"}, kScales, 1, exact(""),
     exact("<stdin>: --trace: cannot write standard output: No space left on device\n"), "/dev/full"},
};

// Each case of a table on each back end, named "Case_backend".
template <typename Case, std::size_t N>
auto onEachBackend(const Case (&cases)[N]) {
    // Forms every pair of row and back end: with two back ends available a table of N rows gives
    // 2N tests. The array is taken by reference to keep its length, which ValuesIn needs.
    return testing::Combine(testing::ValuesIn(cases), testing::ValuesIn(testing_support::backendNames()));
}
template <typename Case>
std::string caseOnBackend(const testing::TestParamInfo<std::tuple<Case, std::string>>& info) {
    // The row Quiet on the native back end becomes "Quiet_native". Case may be any type with a
    // name member, which serves Invocation and DiskCase alike.
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
}

// Standard input from a pipe is copied to a temporary file as it is
// checked: where none can be made, the message says where and what to do.
TEST(GmhostStandardInput, NoRoomForItsCopyIsReported) {
    // gmhost() always gives the tool a regular file as standard input, so this test writes its own
    // command line with a real pipe.
    const std::string script = freshPath("piped.calls"), err = freshPath("piped.err");
    host::writeFile(script, kScales);
    // TMPDIR is set for gmhost alone, not for cat. A pipeline's status is that of its last
    // command, so the status checked below is the tool's.
    const std::string command = "cat " + quoted(script) + " | TMPDIR=/nonexistent/dir " + quoted(GM_GMHOST) +
                                " run - 2>" + quoted(err);
    const int raw = std::system(command.c_str());
    // 1 and not 2: the command line and the script are in order, and it is the surroundings that
    // fail.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_EQ(host::readFile(err), "gmhost: cannot copy the script to a temporary file in /nonexistent/dir: No such "
                                   "file or directory; set TMPDIR to a directory with room for it\n");
}

// The parameter is a pair, the table row first and the back end's name second, in the order
// onEachBackend combines them.
class GmhostRuns : public testing::TestWithParam<std::tuple<Invocation, std::string>> {};

TEST_P(GmhostRuns, StatusOutputAndMessages) {
    const auto& [c, backend] = GetParam();
    std::string path;
    // invoke() puts the pair right after "run", ahead of any "--", so that ScriptAfterDashDash
    // still has its option read as an option.
    const ToolRun r = invoke(c, {"--backend", backend}, path);
    EXPECT_EQ(r.status, c.status) << r.err;
    // The expectations name no back end: both have to produce the same results and messages for a
    // row to pass.
    check(c.out, r.out, path, "stdout");
    check(c.err, r.err, path, "stderr");
    expectPlainText(r.err);
}

INSTANTIATE_TEST_SUITE_P(Invocations, GmhostRuns, onEachBackend(kRuns), caseOnBackend<Invocation>);

// The files ---------------------------------------------------------------------

class GmhostFiles : public testing_support::OnEachBackend {
protected:
    // Unlike invoke(), this adds the back end at the end, so the arguments given here must not
    // contain "--", after which it would be read as a file name.
    ToolRun run(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.end(), {"--backend", GetParam()});
        return gmhost(args, input);
    }
};

// The pixels of a PNG as libpng reads them back, lit where black.
host::Picture decodePng(const std::string& data) {
    // libpng's simplified interface wants the structure zeroed and its version set before the
    // first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, data.data(), data.size())) << image.message;
    // Asked for between the two read calls: libpng then widens the file's samples to one 8-bit
    // grey byte a pixel, whatever their depth in the file. The buffer size and the copy below
    // count on one byte a pixel.
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    // The row stride of 0 means rows packed without gaps, so pixel (x, y) lies at y * width + x,
    // the same layout the Picture is filled in.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) << image.message;
    host::Picture p{image.width, image.height, std::vector<std::uint8_t>(grey.size())};
    // Only pure black, 0, counts as lit. Any other grey becomes unlit, and would show as a
    // difference when the picture is compared with the expected one.
    for (std::size_t i = 0; i < grey.size(); ++i) p.bits[i] = grey[i] == 0 ? 1 : 0;
    return p;
}

// One run writes four files, which are then held against each other: the memory dump yields a
// picture, the PBM must equal it, and the PNG must equal the PBM. An error in one writer thus
// shows as a disagreement.
TEST_P(GmhostFiles, EveryFileAfterTheLastCall) {
    const std::string png = freshPath("all.png"), pbm = freshPath("all.pbm"), vram = freshPath("all.vram"),
                      wb = freshPath("all.wb");
    const ToolRun r = run({"run", script("all.calls", "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 100 50\n"),
                           "--png", png, "--pbm", pbm, "--vram", vram, "--workbuf", wb});
    ASSERT_EQ(r.status, 0) << r.err;
    // 4000h is 16384 bytes, the whole work buffer and not just the part in use.
    EXPECT_EQ(host::readFile(wb).size(), 0x4000u);

    // The picture is the display memory's screen.
    const std::string memory = host::readFile(vram);
    // Has to stop the test on failure, because the copy below writes as many bytes into the
    // adapter as the file holds.
    ASSERT_EQ(memory.size(), std::size_t(sim::Adapter::kDisplayBytes));
    // The dump is loaded into a fresh adapter so that the same routine can turn it into a picture,
    // without the run that made it.
    sim::Adapter adapter;
    std::copy(memory.begin(), memory.end(), adapter.vram());
    const host::Picture screen = host::readPbm(pbm);
    EXPECT_EQ(screen, host::screenPicture(adapter));
    // The far end of the line is lit, so the comparison above was not between two blank screens.
    EXPECT_TRUE(screen.at(100, 50));

    // The PNG holds the same pixels, as a 1-bit grey image (IHDR: bit depth 1, colour type 0).
    const std::string pngBytes = host::readFile(png);
    // Guards the fixed offsets below, the highest of which is 25.
    ASSERT_GT(pngBytes.size(), 26u);
    // The PNG signature takes 8 bytes and the chunk length 4, which puts the chunk's type at 12.
    // Width and height follow at 16 and 20, the bit depth at 24 and the colour type at 25.
    EXPECT_EQ(pngBytes.substr(12, 4), "IHDR");
    EXPECT_EQ(pngBytes[24], 1);
    EXPECT_EQ(pngBytes[25], 0);
    EXPECT_EQ(decodePng(pngBytes), screen);
}

// Runs one script twice, with the picture once in a file and once on standard output, and compares
// the streams crosswise: the result lines must move to standard error unchanged when the picture
// takes their place.
TEST_P(GmhostFiles, PictureOnStandardOutputIsTheFileAndResultsGoToStandardError) {
    const std::string text = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nOval 360 348 100 60 1\nGetColor\n";
    const std::string pbm = freshPath("file.pbm");
    const ToolRun toFile = run({"run", "-", "--pbm", pbm}, text);
    const ToolRun toStdout = run({"run", "-", "--pbm", "-"}, text);
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    // Only picture bytes may be on standard output; a single result line mixed in would make it
    // differ from the file.
    EXPECT_EQ(toStdout.out, host::readFile(pbm));
    EXPECT_EQ(toStdout.err, toFile.out);
    EXPECT_EQ(toFile.err, "");
    // The stadium: 201 wide and 121 high around (360, 348).
    const host::Picture p = host::decodePbm(toStdout.out);
    // The extremes are the centre plus and minus the radii: 360 - 100 = 260 and 360 + 100 = 460
    // across, 348 - 60 = 288 and 348 + 60 = 408 down. All four are lit.
    EXPECT_TRUE(p.at(260, 348) && p.at(460, 348) && p.at(360, 288) && p.at(360, 408));
    // One pixel further out on each side is dark, which fixes the size exactly instead of giving
    // only a lower bound.
    EXPECT_FALSE(p.at(259, 348) || p.at(461, 348) || p.at(360, 287) || p.at(360, 409));
}

// The README's first script is docs/first.calls, and the picture beside it
// is what gmhost draws of it.
TEST_P(GmhostFiles, ReadmeFirstScriptDrawsItsPicture) {
    const std::string source = GM_SOURCE_DIR;
    const std::string calls = host::readFile(source + "/docs/first.calls");
    // The script must stand in the README as a whole fenced block, from fence to fence, so
    // docs/first.calls has to end in a newline for the closing fence to fall on its own line.
    EXPECT_NE(host::readFile(source + "/README.md").find("```\n" + calls + "```\n"), std::string::npos)
        << "the README's first script is not docs/first.calls";
    // With the PNG on standard output the result lines arrive on standard error, which is why the
    // README's quotation is looked up in r.err below.
    const ToolRun r = run({"run", source + "/docs/first.calls", "--png", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Compared with == inside EXPECT_TRUE so that a failure prints the hint and not two binary
    // files. The match is byte for byte, so a change in how the PNG is compressed also calls for a
    // new first.png.
    EXPECT_TRUE(r.out == host::readFile(source + "/docs/first.png"))
        << "renew it: gmhost run docs/first.calls --png docs/first.png";
    // Only the first line of the output is quoted, in backquotes after the word "prints".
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
    // The two forms an event line may take, all in lower-case hexadecimal: "out" with three digits
    // and two, or "int" with two and two. "int 21 4a" is an example of the second.
    const std::regex event("out [0-9a-f]{3} [0-9a-f]{2}|int [0-9a-f]{2} [0-9a-f]{2}");
    for (const std::string& l : got) {
        // A line is either a mark, collected for the comparison below, or an event that must match
        // the pattern entirely; stray text in the trace fails here.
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

// The pictures of an animated GIF, each frame laid over the one before, and
// each frame's delay in hundredths of a second.
std::vector<host::Picture> decodeGif(const std::string& path, std::vector<int>* delays = nullptr) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr) << GifErrorString(error);
    // EXPECT_NE does not leave the function, so the null pointer has to be caught here before it
    // is used.
    if (!gif) return {};
    // Reads all images and their extension blocks at once; the loop below works from memory.
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    std::vector<host::Picture> out;
    // Starts all unlit and is carried from frame to frame. A frame may cover only the part of the
    // screen that changed, so the picture at any time is the sum of the frames up to it.
    host::Picture screen{unsigned(gif->SWidth), unsigned(gif->SHeight),
                         std::vector<std::uint8_t>(std::size_t(gif->SWidth) * gif->SHeight)};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        // In hundredths of a second, the unit GIF stores. The list grows by one entry a frame, so
        // it runs parallel to the pictures returned.
        if (delays) delays->push_back(control.DelayTime);
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                // A transparent pixel leaves what the earlier frames put there. Where a frame has
                // no transparent colour, giflib sets the field to -1, which no index equals.
                if (index == control.TransparentColor) continue;
                // Colours are looked up in the colour map shared by the whole file.
                const GifColorType& c = gif->SColorMap->Colors[index];
                EXPECT_TRUE(c.Red == c.Green && c.Green == c.Blue) << "index " << index << " is not black or white";
                // The frame's rectangle is placed by its own offset: on a screen 720 wide, the
                // first pixel of a frame at Left 10, Top 10 goes to 10 * 720 + 10 = 7210. Black is
                // lit, as in decodePng, so the results compare directly.
                screen.bits[std::size_t(d.Top + y) * screen.width + d.Left + x] = c.Red == 0 ? 1 : 0;
            }
        // Stores a copy, since the screen goes on changing with the next frame.
        out.push_back(screen);
    }
    DGifCloseFile(gif, &error);
    return out;
}

// One run produces the frames, the GIF and the final picture. The frames are checked by single
// pixels, and the GIF and the picture are then checked against the frames.
TEST_P(GmhostFiles, FramesAndGifShowTheScreenAfterEveryDrawingCall) {
    const std::string dir = (testing_support::testDir("gmhost_test") / "frames").string(), gif = freshPath("run.gif"),
                      pbm = freshPath("last.pbm");
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A frame beyond the four this run writes. Left in place it would look like part of the new
    // series, so the run has to remove it.
    host::writeFile(dir + "/frame-0009.png", "left over from an earlier run");
    // The counterpart: a name that is no frame's must survive the clearing.
    host::writeFile(dir + "/mine.txt", "not a frame");
    const std::string text = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nFillRect 10 10 20 20\n"
                             "GetColor\nLine 0 100 700 100\nXorMode\nFillRect 15 15 30 30\n";
    const ToolRun r = run({"run", script("f.calls", text), "--frames", dir, "--gif=" + gif, "--pbm", pbm});
    ASSERT_EQ(r.status, 0) << r.err;

    // Each line gives the file, the script's line and the entry. Frames are numbered without gaps,
    // while the line numbers skip the calls that draw nothing.
    EXPECT_EQ(host::readFile(dir + "/frames.txt"), "frame-0001.png 1 OpenDisplay\nframe-0002.png 3 FillRect\n"
                                                   "frame-0003.png 5 Line\nframe-0004.png 7 FillRect\n");
    EXPECT_FALSE(fs::exists(dir + "/frame-0009.png"));
    EXPECT_TRUE(fs::exists(dir + "/mine.txt"));
    std::vector<host::Picture> frames;
    for (int i = 1; i <= 4; ++i) frames.push_back(decodePng(host::readFile(dir + "/frame-000" + std::to_string(i) + ".png")));
    // The frame of OpenDisplay, before any figure: not one pixel is lit.
    EXPECT_EQ(std::count(frames[0].bits.begin(), frames[0].bits.end(), 1), 0);
    // (20, 20) is the far corner of the first rectangle, so corners are included; (350, 100) lies
    // on the line that comes a frame later.
    EXPECT_TRUE(frames[1].at(20, 20) && !frames[1].at(350, 100));
    EXPECT_TRUE(frames[2].at(20, 20) && frames[2].at(350, 100));
    // The second rectangle is drawn in exclusive-or mode. It overlaps the first from 15 to 20, so
    // (20, 20) goes dark again, while (30, 30), covered once, is lit.
    EXPECT_TRUE(!frames[3].at(20, 20) && frames[3].at(30, 30));
    EXPECT_EQ(frames[3], host::readPbm(pbm));

    std::vector<int> delays;
    // The GIF must decode to the very pictures of the PNG frames, which also proves the overlaying
    // of partial frames right.
    EXPECT_EQ(decodeGif(gif, &delays), frames);
    // Without --gif-delay a frame stays 10 hundredths of a second and the last one 200.
    EXPECT_EQ(delays, (std::vector<int>{10, 10, 10, 200})) << "the last frame stays longest";
}

TEST_P(GmhostFiles, GifDelaySetsEveryFrameButTheLast) {
    const std::string text = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 719 695\nFillRect 0 0 9 9\n";
    // The script gives three frames, for OpenDisplay, Line and FillRect. The last stays for 200 or
    // for the delay given, whichever is longer: with 37 it keeps 200, with 500 it gets 500 like
    // the others.
    for (const auto& [delay, want] : {std::pair<std::string, std::vector<int>>{"37", {37, 37, 200}},
                                      {"0", {0, 0, 200}},
                                      {"500", {500, 500, 500}}}) {
        const std::string gif = freshPath("delay.gif");
        const ToolRun r = run({"run", "-", "--quiet", "--gif", gif, "--gif-delay", delay}, text);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<int> delays;
        decodeGif(gif, &delays);
        EXPECT_EQ(delays, want) << "--gif-delay " << delay;
    }
}

// The tool cannot go back in a stream to fill in a field, so equality with the file shows that
// both ways deliver the same finished bytes.
TEST_P(GmhostFiles, GifOnStandardOutput) {
    const std::string gif = freshPath("file.gif");
    const std::string text = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 719 695\n";
    const ToolRun toFile = run({"run", "-", "--quiet", "--gif", gif}, text);
    const ToolRun toStdout = run({"run", "-", "--quiet", "--gif", "-"}, text);
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    // Version 89a is the one that defines the control block holding a frame's delay and
    // transparent colour.
    EXPECT_TRUE(toStdout.out.starts_with("GIF89a"));
    EXPECT_EQ(toStdout.out, host::readFile(gif));
}

// GetColor draws nothing, so the run collects no frame. A GIF without an image would show nothing
// in a viewer; instead one unlit picture of the full screen is expected.
TEST_P(GmhostFiles, GifWithoutFramesIsABlankScreen) {
    const std::string gif = freshPath("blank.gif");
    const ToolRun r = run({"run", "-", "--quiet", "--gif", gif}, "GetColor\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> delays;
    const std::vector<host::Picture> frames = decodeGif(gif, &delays);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (host::Picture{720, 696, std::vector<std::uint8_t>(720 * 696, 0)}));
    // The single frame is also the last one and gets the last frame's delay.
    EXPECT_EQ(delays, std::vector<int>{200});
}

// The first script of docs/call-scripts.md runs as it stands, without a
// warning, and draws.
TEST_P(GmhostFiles, TheDocsFirstScriptWorks) {
    // The text is taken from the document at run time, so an edit there is tested without touching
    // this file.
    const std::string doc = host::readFile(std::string(GM_SOURCE_DIR) + "/docs/call-scripts.md");
    // The script's first line is a comment naming it, and that line is what the search finds. It
    // is a legal script line, so the text can start right at it.
    const std::size_t start = doc.find("# first.calls");
    ASSERT_NE(start, std::string::npos) << "docs/call-scripts.md has no first.calls";
    // Ends before the fence that closes the code block, which is not part of the script.
    const std::string text = doc.substr(start, doc.find("```", start) - start);
    const std::string pbm = freshPath("first.pbm");
    const ToolRun r = run({"run", "-", "--pbm", pbm}, text);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const host::Picture p = host::readPbm(pbm);
    // A rough lower bound, so that the documented script may be changed freely as long as it draws
    // something substantial.
    EXPECT_GT(std::count(p.bits.begin(), p.bits.end(), 1), 1000);
}

// The first line is valid and the second has too few arguments. The script is checked as a whole
// before anything runs, so neither output may come into being.
TEST_P(GmhostFiles, FailedRunWritesNoFile) {
    const std::string pbm = freshPath("none.pbm"), gif = freshPath("none.gif");
    const ToolRun r = run({"run", script("bad.calls", "OpenDisplay out 1 out\nLine 1 2\n"), "--pbm", pbm, "--gif", gif});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(fs::exists(pbm));
    EXPECT_FALSE(fs::exists(gif));
}

// Every file under dir with its bytes, the hidden ones included.
std::map<std::string, std::string> filesUnder(const fs::path& dir) {
    // Sorted by relative path, so two calls on the same directory compare with ==, and a failure
    // shows which name was added, lost or changed.
    std::map<std::string, std::string> out;
    // Directories are visited as entries too, so an empty one left behind shows up in the
    // comparison. Links to directories are not followed.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        // The link test must come first: is_regular_file follows links, so link.calls would be
        // recorded by its contents, and replacing the link with a plain file of the same text
        // would go unnoticed.
        out[name] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string()
                    : e.is_regular_file() ? host::readFile(e.path().string())
                                          : "(directory)";
    }
    return out;
}

// "{DIR}" in each argument as dir.
std::vector<std::string> inDir(std::vector<std::string> args, const std::string& dir) {
    // 5 is the length of "{DIR}"; the directory's own path must not contain that mark, or the loop
    // would not end.
    for (std::string& a : args)
        for (std::size_t at; (at = a.find("{DIR}")) != std::string::npos;) a.replace(at, 5, dir);
    return args;
}

// A directory holding the script s.calls, a hard link and a symbolic link to
// it, a subdirectory with an old picture, frames of an earlier run in fr, in
// old a frames list that is the script by another name, and full.png, a link
// to /dev/full.
fs::path inputsAndOldFrames(const std::string& name, const std::string& text) {
    const fs::path dir = testing_support::testDir("gmhost_test") / name;
    // Clears what an earlier case left, since every case uses the same directory name.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "fr");
    host::writeFile((dir / "s.calls").string(), text);
    // A hard link shares the script's inode but has a name of its own, so comparing paths cannot
    // tell that it is the script.
    fs::create_hard_link(dir / "s.calls", dir / "hard.calls");
    // The target is relative and is resolved from the directory the link lies in, not from the
    // current one.
    fs::create_symlink("s.calls", dir / "link.calls");
    fs::create_directories(dir / "old");
    // Here the collision comes from --frames itself: frames.txt is a name it writes, and in old
    // that name is the script.
    fs::create_hard_link(dir / "s.calls", dir / "old/frames.txt");
    host::writeFile((dir / "fr/frame-0001.png").string(), "an old frame");
    host::writeFile((dir / "fr/frames.txt").string(), "frame-0001.png 1 Line\n");
    host::writeFile((dir / "sub/old.png").string(), "an old picture");
    // Writing through this link reaches the device, whose every write fails for lack of space.
    // Replacing the link with a regular file would succeed, and FilesStayAsTheyWere would see the
    // change.
    fs::create_symlink("/dev/full", dir / "full.png");
    return dir;
}

// Writes past 8 KB fail as on a full disk; a frame of the script below takes
// less for its first calls, more for its last ones.
constexpr rlim_t kDiskBytes = 8192;

struct DiskCase {
    // Used as the test's name by caseOnBackend, so it follows the same rules as Invocation::name.
    const char* name;
    std::vector<std::string> args;  // "{DIR}" the directory above
    // 2 for a run refused before its first call, 1 for a run whose output could not be written.
    int status;
    const char* message;  // part of standard error; "{DIR}" too
    // Given to Launch::fileSizeLimit; RLIM_INFINITY, the default, is for the cases that fail
    // without a full disk.
    rlim_t diskBytes = RLIM_INFINITY;
    // Gives "-" as the script and connects the script file itself to standard input, so gmhost
    // must recognise it without having been told its name.
    bool scriptOnStandardInput = false;
};
void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

// AFrame names frame-00002.png with five digits, although this run's frames would have four: any
// name of the frame pattern is reserved, not just those about to be written.
const DiskCase kDiskCases[] = {
    // An output that would overwrite the script or another output: refused
    // before the first call.
    {"ScriptByAnotherName", {"--trace", "{DIR}/sub/../s.calls"}, 2,
     "gmhost: --trace: {DIR}/sub/../s.calls is the script; give the output another name; nothing was run\n"},
    {"ScriptByAHardLink", {"--gif", "{DIR}/hard.calls"}, 2, "gmhost: --gif: {DIR}/hard.calls is the script"},
    {"ScriptByASymbolicLink", {"--vram", "{DIR}/link.calls"}, 2, "gmhost: --vram: {DIR}/link.calls is the script"},
    {"ScriptOnStandardInput", {"--pbm", "{DIR}/s.calls"}, 2, "gmhost: --pbm: {DIR}/s.calls is the script",
     RLIM_INFINITY, true},
    {"OneNewFileTwice", {"--png", "{DIR}/x.out", "--gif", "{DIR}/sub/../x.out"}, 2,
     "gmhost: --png and --gif both write {DIR}/sub/../x.out; give each its own file; nothing was run\n"},
    {"FramesList", {"--trace", "{DIR}/fr/frames.txt", "--frames", "{DIR}/fr"}, 2,
     "gmhost: --trace: {DIR}/fr/frames.txt is one of the files --frames writes in {DIR}/fr; nothing was run\n"},
    {"AFrame", {"--frames", "{DIR}/fr", "--png", "{DIR}/fr/frame-00002.png"}, 2,
     "gmhost: --png: {DIR}/fr/frame-00002.png is one of the files --frames writes in {DIR}/fr"},
    {"ScriptAmongTheFrames", {"--frames", "{DIR}/old"}, 2,
     "gmhost: --frames: the script is {DIR}/old/frames.txt, one of the files --frames replaces; nothing was run\n"},
    // A write that fails: reported naming the output, status 1.
    {"OldPicture", {"--png", "{DIR}/sub/old.png"}, 1, "--png: cannot write {DIR}/sub/old.png: File too large\n",
     kDiskBytes},
    {"Memory", {"--vram", "{DIR}/new.vram"}, 1, "--vram: cannot write {DIR}/new.vram: File too large\n", kDiskBytes},
    {"Trace", {"--trace", "{DIR}/new.trace"}, 1, "--trace: cannot write {DIR}/new.trace: File too large\n", kDiskBytes},
    {"Gif", {"--gif", "{DIR}/new.gif"}, 1, "--gif: cannot write {DIR}/new.gif: File too large\n", kDiskBytes},
    {"OldFrames", {"--frames", "{DIR}/fr"}, 1, "--frames: cannot write frames into {DIR}/fr: File too large\n",
     kDiskBytes},
    {"NewFrames", {"--frames", "{DIR}/new/frames"}, 1,
     "--frames: cannot write frames into {DIR}/new/frames: File too large\n", kDiskBytes},
    {"DeviceBehindALink", {"--pbm", "{DIR}/full.png"}, 1,
     "--pbm: cannot write {DIR}/full.png: No space left on device\n"},
};

class GmhostDisk : public testing::TestWithParam<std::tuple<DiskCase, std::string>> {};

// A run refused or failed leaves no file half-written, and the files there
// before stay as they were.
TEST_P(GmhostDisk, FilesStayAsTheyWere) {
    const auto& [c, backend] = GetParam();
    std::string text = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\n";
    // Each line crosses the screen at another slope: the first goes from 0 to 695, the last, with
    // i = 59, from 649 to 46. The growing tangle compresses worse and worse, which brings the
    // later frames above 8192 bytes.
    for (int i = 0; i < 60; ++i) text += "Line 0 " + std::to_string(i * 11) + " 719 " + std::to_string(695 - i * 11) + "\n";
    const fs::path dir = inputsAndOldFrames("disk", text);
    const std::string script = (dir / "s.calls").string();
    // Taken after the setup and before the run. gmhost's stream files lie one level up, outside
    // this directory, so they do not disturb the comparison.
    const std::map<std::string, std::string> before = filesUnder(dir);
    std::vector<std::string> args = {"run", c.scriptOnStandardInput ? "-" : script, "--quiet", "--backend", backend};
    for (const std::string& a : inDir(c.args, dir.string())) args.push_back(a);
    // The script file goes in as stdinFrom and not as input text, since the text would be copied
    // to stdin.txt, and writing to s.calls would then be no conflict.
    const ToolRun r = gmhost(args, "", {c.scriptOnStandardInput ? script : "", "", c.diskBytes});
    EXPECT_EQ(r.status, c.status) << r.err;
    // inDir works on a list, so the single message is wrapped in one and taken out again.
    EXPECT_NE(r.err.find(inDir({c.message}, dir.string())[0]), std::string::npos) << r.err;
    // The whole tree is compared, so temporary files, a directory made for new frames and a
    // truncated old picture would all show here.
    EXPECT_EQ(filesUnder(dir), before);
}

INSTANTIATE_TEST_SUITE_P(Outputs, GmhostDisk, onEachBackend(kDiskCases), caseOnBackend<DiskCase>);

// A file named through a descriptor is written into, not replaced: the
// file standard error goes to stays the one the shell opened.
TEST_P(GmhostFiles, FileNamedThroughADescriptorIsWrittenInto) {
    // The same path gmhost() builds for standard error; the two have to stay alike for the inode
    // comparison to mean anything.
    const std::string err = (testing_support::testDir("gmhost_test") / "stderr.txt").string();
    // Creates the file ahead of the run so that it has an inode to compare. The shell's
    // redirection truncates an existing file and keeps its inode.
    host::writeFile(err, "");
    struct stat before {};
    ASSERT_EQ(stat(err.c_str(), &before), 0);
    const ToolRun r = run({"run", "-", "--quiet", "--pbm", "/dev/stderr"}, "GetColor\n");
    EXPECT_EQ(r.status, 0);
    // The picture went through the descriptor into that file. Only the first 40 bytes are shown on
    // failure, as the rest is binary.
    EXPECT_TRUE(r.err.starts_with("P4\n720 696\n")) << r.err.substr(0, 40);
    struct stat after {};
    ASSERT_EQ(stat(err.c_str(), &after), 0);
    // Writing a new file and renaming it over the old name would leave another inode here, and the
    // shell's open descriptor would point to a file without a name.
    EXPECT_EQ(after.st_ino, before.st_ino) << "standard error's file was replaced";
}

// Ctrl-C in the middle of a run: it stops before its next call, its
// temporary files and the directory it made are removed, and it ends by the
// signal.
TEST_P(GmhostFiles, InterruptedRunLeavesNothing) {
    const fs::path dir = testing_support::testDir("gmhost_test") / "interrupted";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = (dir / "s.calls").string();
    // 5000 fills of the whole screen keep the run going long enough for the signal to arrive in
    // the middle.
    host::writeFile(script, "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nXorMode\n" +
                                repeated("FillRect 0 0 719 695\n", 5000));
    // Kept beside the directory, not in it, so that the listing at the end holds only what gmhost
    // itself left.
    const std::string err = (dir.parent_path() / "interrupted.err").string();
    const std::vector<std::string> args = {GM_GMHOST, "run", script, "--quiet", "--backend", GetParam(),
                                           "--png", (dir / "p.png").string(), "--gif", (dir / "g.gif").string(),
                                           "--frames", (dir / "new/fr").string()};
    // Forked directly, because the signal must go to gmhost's own process and its wait status must
    // be seen, neither of which gmhost() offers with a shell in between.
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        std::vector<char*> argv;
        // The pointers refer to strings in args, which the child has as its own copy after fork.
        // execv does not modify them, hence the cast.
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // Once its files are open, so that the signal comes mid-run.
    bool open = false;
    // Up to 2000 looks, 5 ms apart, or about ten seconds: enough for a slow machine, yet a run
    // that never opens its files does not hang the test.
    for (int i = 0; i < 2000 && !open; ++i) {
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            open = open || e.path().filename().string().starts_with(".p.png.");
        if (!open) usleep(5000);
    }
    // Sent even when the files never appeared, so that the child does not outlive the test; the
    // check of open below reports that case.
    kill(child, SIGINT);
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    EXPECT_TRUE(open) << "the run never opened its files";
    // The process must die by SIGINT itself and not exit with a status like 130, so that a calling
    // shell can tell it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGINT) << "status " << raw;
    // The message begins with the script and line, which depend on when the signal came, so only
    // its end is matched.
    EXPECT_TRUE(std::regex_search(host::readFile(err), std::regex(": stopped by signal 2 before this line; no file written\n$")))
        << host::readFile(err);
    // Only the script is left: neither hidden files nor new, the parent that had to be made for
    // the frames directory, nor new/fr may remain.
    EXPECT_EQ(filesUnder(dir), (std::map<std::string, std::string>{{"s.calls", host::readFile(script)}}));
}

GM_ON_EACH_BACKEND(GmhostFiles);

// gmhost with standard output and standard error on a terminal (a pseudo-
// terminal), standard input /dev/null: its status, and what the terminal
// showed in out.
ToolRun onTerminal(const std::vector<std::string>& args) {
    ToolRun r;
    int master = -1, slave = -1;
    // Gives two descriptors: the child uses the slave as its terminal, and the test reads at the
    // master what a screen would show.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return r;
    }
    std::vector<std::string> words = {GM_GMHOST};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into words, which must not be changed from here until the child has called
    // exec.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int none = open("/dev/null", O_RDONLY);
        dup2(none, STDIN_FILENO);
        // Standard output and standard error share the terminal, so everything arrives in r.out in
        // the order written and r.err stays empty. A terminal also turns a newline into CR LF, so
        // text looked for in r.out should lie within one line.
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        close(slave);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // As long as any copy of the slave is open, reading the master does not come to an end. The
    // parent's copy must therefore go before the loop, or it would wait forever after gmhost has
    // exited.
    close(slave);
    char buffer[4096];
    // Linux reports the closing of the last slave as an error, so both -1 and 0 end the loop.
    // Reading has to come before waitpid: a child that fills the terminal's buffer blocks until
    // somebody empties it.
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) r.out.append(buffer, std::size_t(n));
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// On a terminal: the bytes of a picture are refused with a hint, a long run
// shows how far it is (and clears the line at the end), a short one shows
// nothing but its result lines.
TEST_P(GmhostFiles, OnATerminal) {
    const std::string backend = GetParam();
    // Three short calls, too few to show progress by themselves; the "frames" case shows progress
    // with the same script because it writes a GIF.
    const std::string shortScript = script("short.calls", kScales);
    std::string many = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\n";
    // 2500 figures after two opening lines make the 2502 lines named in the expected progress
    // text. The end point moves through the columns 0 to 719 and starts again.
    for (int i = 0; i < 2500; ++i) many += "Line 0 0 " + std::to_string(i % 720) + " 695\n";
    const std::string manyCalls = script("many.calls", many);
    const std::string gif = freshPath("t.gif");
    // A shown text of a case with progress ends in "\r\033[K", which returns to the start of the
    // line and erases it, so the last progress text does not stay on the screen.
    struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string shows;  // "" for none of the progress line
        bool progress;
    } const cases[] = {
        {"png", {"run", shortScript, "--png", "-"}, 2,
         "gmhost: --png - would write the file's bytes to the terminal: redirect standard output (--png - > FILE, "
         "or | another program) or give a file name",
         false},
        {"gif", {"run", shortScript, "--gif=-"}, 2, "gmhost: --gif - would write the file's bytes", false},
        {"compile", {"compile", shortScript, "-"}, 2, "would write the call list's bytes to the terminal", false},
        {"short", {"run", shortScript}, 0, "SetScale ax=3", false},
        {"frames", {"run", shortScript, "--quiet", "--gif", gif}, 0, "gmhost: 3 of 3 lines run\r\033[K", true},
        {"many calls", {"run", manyCalls, "--quiet"}, 0, "gmhost: 2502 of 2502 lines run\r\033[K", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // Only run takes a back end; the compile case goes without.
        if (args[0] == "run") args.insert(args.end(), {"--backend", backend});
        const ToolRun r = onTerminal(args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
        // Checks both directions: progress must appear where it is expected and must be absent
        // elsewhere, also among the result lines of the short run.
        EXPECT_EQ(r.out.find(" lines run") != std::string::npos, c.progress) << r.out;
    }
}

// compile reads the script from standard input and writes the list to
// standard output for -, the same bytes as from and to files.
TEST(GmhostCompile, DashIsStandardInputAndOutput) {
    const std::string path = script("c.calls", kScales), list = freshPath("c.cal"), fromInput = freshPath("in.cal");
    // The list written from file to file is the reference for the runs below.
    ASSERT_EQ(gmhost({"compile", path, list}).status, 0);
    const std::string bytes = host::readFile(list);
    EXPECT_FALSE(bytes.empty());
    const ToolRun toOutput = gmhost({"compile", path, "-"});
    EXPECT_EQ(toOutput.status, 0) << toOutput.err;
    // Compared inside EXPECT_TRUE so that a failure does not print binary data.
    EXPECT_TRUE(toOutput.out == bytes);
    const ToolRun both = gmhost({"compile", "-", "-"}, kScales);
    EXPECT_EQ(both.status, 0) << both.err;
    // The list read from standard input carries another script name, so its bytes may differ and
    // only the length is compared.
    EXPECT_EQ(both.out.size(), bytes.size()) << "the same list, the script's name aside";
    // Errors in a script from standard input name it <stdin>, for compile as for run.
    const ToolRun bad = gmhost({"compile", "-", fromInput}, "Line 1 2 3\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "<stdin>:1: Line takes x1 y1 x2 y2; 3 given\n");
}

// The instructions the DOS image runs for each call, where it is built.
TEST(GmhostInstructions, OneLinePerCallOnStandardError) {
    const std::vector<std::string> backends = testing_support::backendNames();
    // Skipped and not failed, because a build without the DOS image is a valid one and has nothing
    // to count.
    if (std::find(backends.begin(), backends.end(), "dos") == backends.end()) GTEST_SKIP() << "no DOS image";
    const std::string path =
        script("count.calls", "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 0 0\nLine 0 0 719 695\n");
    // --quiet takes away the result lines, which leaves only the counts on standard error.
    const ToolRun r = gmhost({"run", path, "--backend", "dos", "--instructions", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> got = lines(r.err);
    // Must stop the test on failure, since the loop uses each index for names too, which has
    // exactly four.
    ASSERT_EQ(got.size(), 4u) << r.err;
    const char* names[] = {"OpenDisplay", "SetWindow", "Line", "Line"};
    std::vector<unsigned long> counts;
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::smatch m;
        // Plain digits, which awk and the like add up.
        ASSERT_TRUE(std::regex_match(got[i], m, std::regex("(.*):([0-9]+): ([A-Za-z]+): ([0-9]+) x86 instructions")))
            << got[i];
        EXPECT_EQ(m[1], path);
        // Every line of this script is a call, so the call at index i stands on line i + 1.
        EXPECT_EQ(m[2], std::to_string(i + 1));
        EXPECT_EQ(m[3], names[i]);
        // Kept in script order, so that counts[2] is the one-pixel line and counts[3] the
        // diagonal.
        counts.push_back(std::stoul(m[4]));
    }
    EXPECT_GT(counts[2], 0u);
    // The diagonal runs through 720 columns. Asking for more than one extra instruction a column
    // is a deliberately low bound that holds up when the driver's speed changes.
    EXPECT_GT(counts[3], counts[2] + 720) << "a 720-pixel diagonal costs more than one pixel";
}

// The entry table of docs/entries.md is `gmhost entries --markdown`, pasted whole.
TEST(GmhostEntries, DocsTableIsTheGeneratedOne) {
    const std::string doc = host::readFile(std::string(GM_SOURCE_DIR) + "/docs/entries.md");
    // Produced by calling the library directly, and compared with the document as well as with the
    // tool's output, so all three have to agree.
    const std::string table = host::entryTableMarkdown();
    EXPECT_NE(doc.find(table), std::string::npos)
        << "paste the output of gmhost entries --markdown into the table of docs/entries.md";
    const ToolRun r = gmhost({"entries", "--markdown"});
    EXPECT_EQ(r.out, table);
}

// Every command shows its help, gmhost --help lists every command, and the man
// page names every command and every option of gmhost run --help.
TEST(GmhostHelp, ListsEveryCommandAndTheManPageEveryOption) {
    // The manual's roff source is searched, not its formatted text, so what is looked for has to
    // be written the roff way.
    const std::string manual = host::readFile(std::string(GM_SOURCE_DIR) + "/tools/gmhost/gmhost.1");
    const ToolRun help = gmhost({"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    for (const char* command : {"run", "entries", "compile", "help"}) {
        SCOPED_TRACE(command);
        // The s suffix makes the left side a std::string; two character pointers could not be
        // added.
        EXPECT_NE(help.out.find("gmhost "s + command), std::string::npos) << help.out;
        EXPECT_NE(manual.find(".B gmhost "s + command), std::string::npos) << "the man page's synopsis";
        const ToolRun own = gmhost({command, "--help"});
        EXPECT_EQ(own.status, 0) << own.err;
        EXPECT_NE(own.out.find("usage"), std::string::npos) << own.out;
    }
    const ToolRun run = gmhost({"run", "--help"});
    // An option counts only at the start or after a space or an opening bracket, so a hyphen
    // inside a word is not taken for one. The second group holds the option without the character
    // before it.
    const std::regex option("(^|[ \\[])(--?[a-z][a-z-]*)");
    unsigned options = 0;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), option); it != std::sregex_iterator(); ++it) {
        std::string roff;
        for (char ch : (*it)[2].str()) {
            // The manual writes each hyphen of an option as "\-", so --png is looked up as
            // "\-\-png".
            if (ch == '-') roff.push_back('\\');
            roff.push_back(ch);
        }
        EXPECT_NE(manual.find(roff), std::string::npos) << (*it)[2] << " is not in tools/gmhost/gmhost.1";
        ++options;
    }
    // Guards against an empty loop: if the help's layout changed so that the pattern found
    // nothing, the checks above would all pass without having looked at anything.
    EXPECT_GE(options, 10u) << "gmhost run --help shows its options:\n" << run.out;
}

// The bash completion (tools/gmhost/gmhost.bash) completes the commands, the
// options of run as its help gives them, the back ends and the entry names.
TEST(GmhostHelp, BashCompletesCommandsOptionsAndEntries) {
    struct {
        std::vector<std::string> words;  // the command line, the last word the one completed
        // All the candidates, joined by single spaces in the order the completion gives them.
        std::string completions;
    } const cases[] = {
        {{"gmhost", "ru"}, "run"},
        {{"gmhost", "co"}, "compile"},
        {{"gmhost", "run", "a.calls", "--pn"}, "--png"},
        {{"gmhost", "run", "a.calls", "--ins"}, "--instructions"},
        {{"gmhost", "run", "a.calls", "--backend", "d"}, "dos"},
        {{"gmhost", "entries", "Ov"}, "Oval OvalRel"},
        {{"gmhost", "entries", "Wide"}, "WideArc WideLine WideLineRel"},
        {{"gmhost", "entries", "--m"}, "--markdown"},
    };
    for (const auto& c : cases) {
        // The tool's real path takes the place of the word "gmhost", so the loop over the other
        // words starts at 1.
        std::string words = quoted(GM_GMHOST);
        for (std::size_t i = 1; i < c.words.size(); ++i) words.append(" ").append(quoted(c.words[i]));
        // Does by hand what bash does when the user presses Tab: sets the words and the index of
        // the one being completed, calls the function and prints the candidates. The index counts
        // from zero, so "gmhost ru" gives 1.
        const std::string bash = script("completion.sh", "source " + quoted(GM_SOURCE_DIR "/tools/gmhost/gmhost.bash") +
                                                             "\nCOMP_WORDS=(" + words + ")\nCOMP_CWORD=" +
                                                             std::to_string(c.words.size() - 1) +
                                                             "\n_gmhost\necho \"${COMPREPLY[*]}\"\n");
        const std::string out = freshPath("completion.txt");
        const std::string command = "bash " + quoted(bash) + " > " + quoted(out);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // The newline is echo's. Without candidates the output would be just that newline.
        EXPECT_EQ(host::readFile(out), c.completions + "\n") << c.words.back();
    }
}

// Every entry's reference names each argument the table gives it.
TEST(GmhostEntries, ReferenceNamesEveryArgument) {
    const ToolRun r = gmhost({"entries"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The reference is meant for a terminal 80 columns wide.
    for (const std::string& line : lines(r.out)) EXPECT_LE(line.size(), 80u) << line;
    for (unsigned slot = 0; slot < host::kEntryCount; ++slot) {
        const host::EntryInfo& e = host::kEntries[slot];
        // The spaces fill the number up to four columns, so the names line up: "1" is followed by
        // three, "21" by two.
        std::string head = std::to_string(slot) + std::string(slot < 10 ? 3 : 2, ' ') + std::string(e.name);
        if (e.argc) {
            // The space comes only with arguments, so an entry without any ends right after its
            // name and the search below finds no trailing blank.
            head += ' ';
            head += e.argList();
        }
        // Including the newline makes the search match the complete heading: a line that goes on
        // with further arguments does not count.
        const std::size_t at = r.out.find(head + "\n");
        // Stops here on failure, as the position is used to cut out the block.
        ASSERT_NE(at, std::string::npos) << head;
        // Its block, up to the next entry's, ends with the bytes it removes.
        const std::size_t end = r.out.find("\n\n", at);
        // Descriptions are wrapped over indented lines. Each break with its indent of four or more
        // spaces becomes one space, so a meaning split across two lines is still found as one
        // text.
        std::string block = std::regex_replace(r.out.substr(at, end - at), std::regex("\n {4,}"), " ");
        // The last entry has no blank line after it, so its block runs to the end of the output
        // and keeps the final newline, which would spoil the check of the ending.
        if (block.ends_with('\n')) block.pop_back();
        // The number comes from the table's own pops(), so the reference must agree with it on the
        // bytes the entry takes off the stack.
        EXPECT_TRUE(block.ends_with("removes " + std::to_string(e.pops()) + " bytes")) << block;
        for (unsigned p = 0; p < e.paramCount; ++p)
            EXPECT_NE(block.find(std::string(e.params[p].meaning)), std::string::npos) << block;
    }
}

}  // namespace
