/*
 * Turns the words after the program name into one Command, which tells the caller what to run or
 * show, or what was wrong. It opens no file and prints nothing; the usage and version texts are
 * returned as strings too. parseCommandLine picks a parser by the first word, and parseRun and
 * parseEntries then walk the remaining words from left to right. They return at the first error or
 * help flag, so what stands after it is not looked at. Rules that join several options are checked
 * after the loop, because options may come in any order.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "host/entries.h"

#ifndef GMDRV_VERSION
// Has to be a string literal, since versionText joins it to the literals on either side of it
// while compiling.
#define GMDRV_VERSION "unversioned"
#endif

namespace gmhost {

namespace {

// A bad command line; helpFor names the command whose --help tells more
// ("" for gmhost itself).
Command bad(std::string what, std::string helpFor = "") {
    // kind keeps its default, Bad, so a Command counts as an error until something sets another
    // kind.
    Command c;
    c.error = std::move(what);
    c.helpFor = std::move(helpFor);
    return c;
}

Command only(Command::Kind kind) {
    Command c;
    c.kind = kind;
    return c;
}

bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }

// "--png=x.png" as "--png" and "x.png"; anything else as it is.
struct Option {
    std::string flag;
    // Empty optional when the word has no "="; an empty string when nothing follows the "=".
    // parseRun takes the next word as the value only in the first case.
    std::optional<std::string> inlineValue;
};

// Splits at the first "=" only, so "--png=a=b.png" gives "--png" and "a=b.png". Words with a
// single dash stay whole: "-q=1" is then looked up as it is and reported as unknown.
Option splitOption(const std::string& a) {
    const std::size_t eq = a.find('=');
    if (!a.starts_with("--") || eq == std::string::npos) return {a, std::nullopt};
    return {a.substr(0, eq), a.substr(eq + 1)};
}

// Ties a flag to the member of OutputPaths that holds its path, so that one piece of code in
// parseRun serves all these options.
struct FileOption {
    const char* flag;
    std::string host::OutputPaths::*path;
};

// --gif is not here because its path lies in Command itself, not in OutputPaths. A flag added here
// must also be in kRunFlags with takesValue true, or parseRun refuses it before it looks at this
// table.
constexpr std::array<FileOption, 6> kFileOptions = {{
    {"--png", &host::OutputPaths::png},
    {"--pbm", &host::OutputPaths::pbm},
    {"--vram", &host::OutputPaths::vram},
    {"--workbuf", &host::OutputPaths::workbuf},
    {"--trace", &host::OutputPaths::trace},
    {"--frames", &host::OutputPaths::frames},
}};

// The end of the message about an unknown entry, with its own leading punctuation. Three near
// names a, b and c give ": did you mean a, b or c?"; a single one gets no "or", as i == 0 is
// tested first.
std::string suggestion(const std::string& name) {
    const std::vector<std::string_view> near = host::nearestEntries(name);
    if (near.empty()) return "; gmhost entries lists them all";
    std::string out = ": did you mean ";
    for (std::size_t i = 0; i < near.size(); ++i)
        out.append(i == 0 ? "" : i + 1 == near.size() ? " or " : ", ").append(near[i]);
    return out + "?";
}

// Gathers slots in the order given, repeats included. No names at all leaves slots empty, which
// stands for the whole list.
Command parseEntries(const std::vector<std::string>& args) {
    Command c = only(Command::Kind::Entries);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns a fresh Command, so the slots gathered so far are dropped. An error further left
        // has already returned and wins over the help.
        if (isHelp(a)) return only(Command::Kind::EntriesHelp);
        if (a == "--markdown") {
            c.markdown = true;
            continue;
        }
        if (a.starts_with("-")) return bad("unknown option '" + a + "' for entries", "entries");
        // A name in another case counts too (oval, setwindow).
        const std::optional<unsigned> slot = host::findEntryAnyCase(a);
        if (slot) {
            c.slots.push_back(*slot);
            continue;
        }
        // A slot number has one or two digits, so std::stoul can neither throw nor overflow. The
        // test for empty is needed because find_first_not_of finds nothing in an empty string
        // either. "007" is too long and ends as an unknown entry.
        if (!a.empty() && a.size() <= 2 && a.find_first_not_of("0123456789") == std::string::npos) {
            const unsigned number = unsigned(std::stoul(a));
            if (number >= host::kEntryCount)
                return bad("slot " + a + " does not exist: slots are 0 to " + std::to_string(host::kEntryCount - 1),
                           "entries");
            c.slots.push_back(number);
            continue;
        }
        return bad("unknown entry '" + a + "'" + suggestion(a), "entries");
    }
    // Checked only now, since --markdown may stand before or after the names.
    if (c.markdown && !c.slots.empty())
        return bad("--markdown prints the whole table; give no entry names with it", "entries");
    return c;
}

// The options of gmhost run, and whether each takes a value.
struct RunFlag {
    std::string_view name;
    bool takesValue;
};
// parseRun looks up each option here, and unknownRunOption takes its suggestions from the same
// rows. The help flags are listed although isHelp catches them earlier: "--help=x" passes isHelp,
// is found here and is told that it takes no value.
constexpr RunFlag kRunFlags[] = {
    {"--png", true},     {"--pbm", true},       {"--vram", true},  {"--workbuf", true},
    {"--trace", true},   {"--frames", true},    {"--gif", true},   {"--gif-delay", true},
    {"--backend", true}, {"--quiet", false},    {"-q", false},     {"--instructions", false},
    {"--strict", false},
    {"--help", false},   {"-h", false},
};

// Edits (insertions, deletions, changes) from a to b.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // One row of the usual edit distance table is enough: after round i, row[j] is the distance
    // from the first i characters of a to the first j of b. At the start it is j, the insertions
    // that make j characters out of nothing.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The previous round's value at j - 1, which row itself no longer holds once the inner
        // loop has passed it.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            // The cheapest of dropping a[i - 1], inserting b[j - 1], and changing one into the
            // other, which is free when they are equal. Two swapped letters cost 2: "--pgn" is two
            // edits from "--png".
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// "unknown option '--pgn' for run: did you mean --png?", or what the flag
// is elsewhere.
std::string unknownRunOption(const std::string& flag) {
    std::string text = "unknown option '" + flag + "' for run";
    if (flag == "--version" || flag == "-V") return text + "; gmhost --version shows the version";
    std::string_view best;
    std::size_t bestDistance = 3;  // at most two edits away
    for (const RunFlag& f : kRunFlags) {
        const std::size_t d = editDistance(flag, f.name);
        // The strict < keeps the earlier row on a tie: "--pgn" is two edits from both --png and
        // --pbm, and --png is suggested. The second test stops a short flag from matching when
        // every character would have to change: "-x" may suggest -q, but "ab" may not.
        if (d < bestDistance && d < f.name.size()) {
            best = f.name;
            bestDistance = d;
        }
    }
    if (!best.empty()) text.append(": did you mean ").append(best).append("?");
    return text;
}

Command parseRun(const std::vector<std::string>& args) {
    const auto fail = [](std::string what) { return bad(std::move(what), "run"); };
    Command c = only(Command::Kind::Run);
    // --backend and --gif-delay need flags of their own to notice a second use, because their
    // fields hold a valid default from the start. The path options can test for an empty string
    // instead.
    bool backendGiven = false, delayGiven = false, optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only the first "--" ends the options; a second one is taken as the script's name.
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        // "-" alone is the script on standard input, not an option. After "--" a name such as
        // "-x.calls" is accepted as well.
        if (optionsEnded || a == "-" || !a.starts_with("-")) {
            if (!c.script.empty()) return fail("more than one script given ('" + c.script + "' and '" + a + "')");
            c.script = a;
            continue;
        }
        if (isHelp(a)) return only(Command::Kind::RunHelp);
        const Option option = splitOption(a);
        const RunFlag* flag = nullptr;
        for (const RunFlag& f : kRunFlags)
            if (option.flag == f.name) flag = &f;
        if (!flag) return fail(unknownRunOption(option.flag));
        // The flags without a value may be repeated. The last branch takes whatever is not named
        // above it, which today is --quiet and -q; a new flag of this sort needs its own branch,
        // or it would turn on quiet.
        if (!flag->takesValue) {
            if (option.inlineValue) return fail(std::string(flag->name) + " takes no value");
            if (flag->name == "--instructions")
                c.options.countInstructions = true;
            else if (flag->name == "--strict")
                c.options.strict = true;
            else
                c.options.quiet = true;
            continue;
        }
        std::string value;
        if (option.inlineValue) {
            value = *option.inlineValue;
        } else {
            if (i + 1 == args.size()) return fail(option.flag + " needs a value");
            // The next word is the value whatever it looks like, and ++i keeps the loop from
            // reading it again. "--png -" thus names standard output, and "--png --help" names a
            // file called --help.
            value = args[++i];
        }
        if (option.flag == "--backend") {
            if (backendGiven) return fail("--backend given twice");
            backendGiven = true;
            if (value == "native")
                c.options.backend = host::BackendChoice::Native;
            else if (value == "dos")
                c.options.backend = host::BackendChoice::Dos;
            else
                return fail("--backend is native or dos, not '" + value + "'");
            continue;
        }
        if (option.flag == "--gif-delay") {
            if (delayGiven) return fail("--gif-delay given twice");
            delayGiven = true;
            // The order matters: only one to five digits reach std::stoul, so it cannot throw.
            // 70000 passes the length test and is stopped by the last one; 65535 is the most that
            // the GIF's 16-bit delay field holds.
            if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoul(value) > 65535)
                return fail("--gif-delay is hundredths of a second, 0 to 65535, not '" + value + "'");
            c.gifDelay = unsigned(std::stoul(value));
            continue;
        }
        // Whatever gets this far must be --gif or a row of kFileOptions, or path stays null and
        // the next test reads through it. A new option with a value needs a row there or a branch
        // above.
        std::string* path = option.flag == "--gif" ? &c.gif : nullptr;
        for (const FileOption& o : kFileOptions)
            if (option.flag == o.flag) path = &(c.options.outputs.*(o.path));
        // A non-empty path means the option was seen before, which holds because empty values are
        // refused just below.
        if (!path->empty()) return fail(option.flag + " given twice");
        if (value.empty()) return fail(option.flag + " needs a file name");
        if (option.flag == "--frames" && value == "-")
            return fail("--frames needs a directory; - (standard output) takes one file only");
        *path = value;
    }
    // An empty word given as the script ends here too, since it leaves c.script empty.
    if (c.script.empty()) return fail("run needs a SCRIPT (a file, or - for standard input)");
    if (c.options.countInstructions && c.options.backend != host::BackendChoice::Dos)
        return fail("--instructions counts the DOS image's instructions: give --backend dos with it");
    if (delayGiven && c.gif.empty()) return fail("--gif-delay sets the delay of --gif's frames: give --gif with it");
    return c;
}

}  // namespace

// args starts at the command word, without the program's name. main hands "compile" to
// compileCommand before it calls this, so the word appears here only in the message.
Command parseCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) return bad("no command given");
    if (isHelp(args[0]) || args[0] == "help") return only(Command::Kind::Help);
    if (args[0] == "--version" || args[0] == "-V") return only(Command::Kind::Version);
    if (args[0] == "run") return parseRun(args);
    if (args[0] == "entries") return parseEntries(args);
    return bad("unknown command '" + args[0] + "'; the commands are run, entries and compile");
}

std::string versionText() { return "gmhost " GMDRV_VERSION " (gmdrv, back ends native and dos)\n"; }

std::string toolUsage() {
    return "gmhost: runs call scripts against the gmdrv display driver\n"
           "\n"
           "usage:\n"
           "  gmhost run SCRIPT [options]   run a call script (see gmhost run --help)\n"
           "  gmhost entries [NAME...]      the entries: slot, arguments, result, bytes removed\n"
           "  gmhost compile SCRIPT OUT     a call list for gmrun on a real DOS (--help)\n"
           "  gmhost --version              the version\n"
           "  gmhost help, gmhost --help    show this text\n"
           "\n"
           "man gmhost tells more; bash completes the commands, options and entry names.\n"
           "\n"
           "A first script (save it as first.calls, then gmhost run first.calls --png first.png):\n"
           "  OpenDisplay out 1 out        # open the display at scale 1\n"
           "  SetWindow 0 0 719 695        # world window = the whole screen\n"
           "  Line 10 10 300 200\n"
           "  Oval 360 348 100 60 1        # a filled stadium around 360 348\n";
}

// Written by hand, not built from kRunFlags: a new option or another default, such as the 10 of
// gifDelay, has to be changed here as well.
std::string runUsage() {
    return "usage: gmhost run SCRIPT [--png FILE] [--pbm FILE] [--vram FILE] [--workbuf FILE]\n"
           "                         [--trace FILE] [--frames DIR] [--gif FILE]\n"
           "                         [--gif-delay CS] [--backend native|dos] [--quiet]\n"
           "                         [--strict] [--instructions] [--]\n"
           "\n"
           "Loads the driver and runs SCRIPT (- reads it from standard input), one call\n"
           "per line. The whole script and every output path are checked before the\n"
           "first call. Result lines go to standard output; text the driver prints\n"
           "through DOS, warnings and messages go to standard error. The files are\n"
           "put in place after the last call, and only when the whole script ran; no\n"
           "output may be the script or another output's file. Options take their\n"
           "value as --png FILE or --png=FILE; -- ends them. On a terminal, a long run\n"
           "shows how far it is on standard error.\n"
           "\n"
           "  --png FILE       the screen (720x696, lit pixels black on white) as 1-bit PNG\n"
           "  --pbm FILE       the screen as binary PBM (P4)\n"
           "  --vram FILE      all 128 KB of display memory, bank 0 then bank 1\n"
           "  --workbuf FILE   the 16384 bytes of the WorkBuffer (fails without one)\n"
           "  --trace FILE     port writes (out PPP VV) and DOS/BIOS services\n"
           "                   (int NN FF) from the load on, one per line, each call's\n"
           "                   events after a line # LINE ENTRY\n"
           "  --frames DIR     the screen after every call that may change it, as\n"
           "                   DIR/frame-0001.png, ... (more digits past 9999 frames)\n"
           "                   and DIR/frames.txt (FILE LINE ENTRY)\n"
           "  --gif FILE       the same frames as an animated GIF\n"
           "  --gif-delay CS   each GIF frame CS hundredths of a second (default 10)\n"
           "  --backend B      native (the default) or dos (the DOS image)\n"
           "  --quiet, -q      no result lines and no warnings\n"
           "  --strict         a warning (a line that is plausibly wrong) stops the run\n"
           "                   with exit status 2\n"
           "  --instructions   with --backend dos: after each call, the x86 instructions\n"
           "                   the DOS image ran for it, on standard error\n"
           "\n"
           "FILE may be - for standard output (for one of the files); the result lines\n"
           "then go to standard error.\n"
           "\n"
           "The DOS image: GMDRV_DOS_IMAGE names it; else gmdrv.exe beside gmhost, in\n"
           "../share/gmdrv or ../lib/gmdrv from it, then in the build tree.\n"
           "\n"
           "Exit status: 0 the whole script ran and every file was written; 2 a bad\n"
           "script line or command line; 1 any other failure (a write that failed too).\n";
}

std::string entriesUsage() {
    return "usage: gmhost entries [NAME|SLOT...]\n"
           "       gmhost entries --markdown\n"
           "\n"
           "Lists the driver's entries, or the ones named: slot, name and arguments as a\n"
           "script writes them, each argument's type and meaning, the result and the bytes\n"
           "the entry removes. --markdown prints the whole list as the table of\n"
           "docs/entries.md.\n";
}

}  // namespace gmhost
