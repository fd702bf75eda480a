/*
 * Runs a script against the driver and writes what was asked for. runScript picks the back end,
 * parses the text and checks the output paths, so that mistakes show before the first step;
 * runSteps then feeds the steps to a Session. The Session makes its Host on first use, loads the
 * driver if the script has not, and for each call places the arguments, calls, reads the out cells
 * back and prints a result line. Marks and frames are collected on the way, and finish writes the
 * remaining files after the last step.
 */
#include "host/runner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "host/host.h"
#include "host/picture.h"
#include "host/result_line.h"
#include "host/script.h"

namespace host {

namespace {

// Gives 0 for an argument kind that is not an out cell.
u16 cellSize(Arg kind) {
    switch (kind) {
    case Arg::OutByte: return 1;
    case Arg::OutWord: return 2;
    case Arg::OutInfo: return 6;
    default: return 0;
    }
}

// A script call as words in push order, with the out cells it may write.
struct PreparedCall {
    std::vector<u16> words;
    std::vector<Cell> cells;
};

// Puts a non-integer argument into the host's memory and returns its address. An out cell is also
// noted in call.cells, so that its value can be read after the call. Integers are dealt with in
// prepare and do not get here.
Far placeArgument(Host& host, const ScriptArg& arg, Arg kind, PreparedCall& call) {
    switch (arg.form) {
    case ScriptArg::Form::String:
        return kind == Arg::Text ? host.putText(arg.text) : host.putTextZ(arg.text);
    case ScriptArg::Form::Bytes:
        // An empty list still gets a byte of its own, so the driver receives an address that
        // belongs to this argument.
        return arg.bytes.empty() ? host.alloc(1) : host.putBytes(arg.bytes);
    case ScriptArg::Form::Words:
        return arg.words.empty() ? host.alloc(2) : host.putWords(arg.words);
    case ScriptArg::Form::Out: {
        Cell cell{host.alloc(cellSize(kind)), cellSize(kind)};
        call.cells.push_back(cell);
        return cell.at;
    }
    case ScriptArg::Form::Integer: break;
    }
    return {};
}

PreparedCall prepare(Host& host, const ScriptCall& script) {
    const EntryInfo& entry = kEntries[script.slot];
    PreparedCall call;
    for (std::size_t i = 0; i < script.args.size(); ++i) {
        const ScriptArg& arg = script.args[i];
        if (arg.form == ScriptArg::Form::Integer) {
            call.words.push_back(arg.value);
            continue;
        }
        Far p = placeArgument(host, arg, entry.args[i], call);
        call.words.push_back(p.seg);
        call.words.push_back(p.off);
    }
    return call;
}

std::string readStandardInput() {
    std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (std::cin.bad()) throw FileError("cannot read the script from standard input");
    return text;
}

// 1234567 as "1 234 567".
std::string grouped(std::uint64_t n) {
    // A space goes before a digit when the digits left, itself included, are a multiple of three:
    // with seven digits that is at i = 1 and i = 4. Testing i first keeps "123456" from starting
    // with a space.
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// What an output path is, for the messages about it.
struct Output {
    std::string option;  // "--png"
    std::string path;
};

// Why path cannot be written, or "" when it can; nothing is created.
std::string unwritable(const std::string& path) {
    namespace fs = std::filesystem;
    // The calls that take ec report trouble through it instead of throwing, so the caller gets a
    // reason as text.
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_directory(p, ec)) return "it is a directory";
    // An existing file needs write permission itself; the directory matters only when the file has
    // yet to be created.
    if (fs::exists(p, ec)) return access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
    // A bare name such as "out.png" has no parent path, so the current directory is tested.
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) return "no directory " + dir.string();
    // Creating a file takes both write and search permission on its directory.
    if (access(dir.c_str(), W_OK | X_OK) != 0) return "cannot create files in " + dir.string() + ": " + std::strerror(errno);
    return "";
}

// A frames directory: made when missing; the frames of an earlier run in it
// (frame-NNNN.png and frames.txt) are removed, so that none is left over.
std::string prepareFrames(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        if (!fs::create_directories(dir, ec)) return "cannot make the directory: " + ec.message();
    } else if (!fs::is_directory(dir, ec)) {
        return "it is not a directory";
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // "frame-" and ".png" make 10 characters, so a longer name has something between them;
        // without that test "frame-.png" would match, as all_of is true for an empty range. Any
        // number of digits is accepted because %04u grows beyond four from frame 10000 on.
        const bool frame = name.starts_with("frame-") && name.ends_with(".png") && name.size() > 10 &&
                           std::all_of(name.begin() + 6, name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
        if (frame || name == "frames.txt") fs::remove(e.path(), ec);
    }
    return "";
}

// The trace, with "# LINE NAME" before the events of each call.
struct TraceMark {
    std::size_t event;  // index of the first event of the call
    unsigned line;
    std::string_view name;
};

// Merges the marks into the trace text by counting lines as events, which relies on text() giving
// one line per event. The marks must be in ascending order of event, as they are when added while
// the script runs.
std::string markedTrace(const sim::Trace& trace, const std::vector<TraceMark>& marks) {
    const std::string events = trace.text();
    std::string out;
    out.reserve(events.size() + marks.size() * 16);
    std::size_t at = 0, event = 0;
    auto mark = marks.begin();
    for (;;) {
        // Several marks can share an index when a call left no events; their headings then follow
        // one another. This loop comes before the end test so that a last call without events
        // still gets its heading.
        for (; mark != marks.end() && mark->event == event; ++mark)
            out.append("# ").append(std::to_string(mark->line)).append(" ").append(mark->name).append("\n");
        if (at >= events.size()) break;
        const std::size_t end = events.find('\n', at);
        out.append(events, at, end - at + 1);
        at = end + 1;
        ++event;
    }
    return out;
}

// The state of one run: the host is made at the load, from the directives
// seen before it.
class Session {
public:
    Session(std::string_view name, const RunOptions& options, std::unique_ptr<Backend> backend,
            std::ostream& out, std::ostream& err)
        : name_(name), options_(options), backend_(std::move(backend)), out_(out), err_(err),
          results_(stdoutTaken(options) ? err : out) {}

    // Static because the constructor uses it while the members are still being initialised. The
    // paths in laterOutputs are not written by Session, but one that names standard output still
    // sends the result lines to the error stream, so that they do not mix with the file's bytes.
    static bool stdoutTaken(const RunOptions& options) {
        const OutputPaths& p = options.outputs;
        for (const std::string* path : {&p.png, &p.pbm, &p.vram, &p.workbuf, &p.trace})
            if (*path == kStandardStream) return true;
        for (const auto& [option, path] : options.laterOutputs)
            if (path == kStandardStream) return true;
        return false;
    }

    void step(const ScriptStep& s) {
        const SourcePos where{name_, s.line};
        if (const auto* d = std::get_if<Directive>(&s.what)) directive(*d, where);
        if (const auto* c = std::get_if<ScriptCall>(&s.what)) call(*c, where);
    }

    // Prints what the driver printed through DOS since the last time.
    void showDosText() {
        if (!host_) return;
        const std::string& printed = host_->pc().dosPrinted();
        // dosShown_ is the length already shown: with 10 characters shown and 25 held, the last 15
        // are printed.
        if (printed.size() > dosShown_) err_ << printed.substr(dosShown_);
        dosShown_ = printed.size();
    }

    // Writes the requested files; returns the exit status.
    int finish() {
        const OutputPaths& paths = options_.outputs;
        Host& h = hostNow();
        const sim::Adapter& adapter = h.pc().adapter();
        std::vector<std::pair<std::string, std::string>> files;
        if (!paths.png.empty()) files.emplace_back(paths.png, encodePng(screenPicture(adapter)));
        if (!paths.pbm.empty()) files.emplace_back(paths.pbm, encodePbm(screenPicture(adapter)));
        if (!paths.vram.empty()) files.emplace_back(paths.vram, vramBytes(adapter));
        if (!paths.trace.empty()) files.emplace_back(paths.trace, markedTrace(h.pc().trace(), marks_));
        if (!paths.workbuf.empty()) {
            // Asking for it calls GetWorkBuffer: only once the rest is taken.
            std::optional<std::vector<u8>> buffer;
            if (h.loaded()) buffer = h.workBuffer();
            if (!buffer) {
                err_ << name_ << ": --workbuf: the driver has no WorkBuffer after the last call"
                     << " (OpenDisplay makes one); no file written\n";
                return kExitBadScript;
            }
            files.emplace_back(paths.workbuf, std::string(buffer->begin(), buffer->end()));
        }
        for (const auto& [path, bytes] : files) {
            if (path == kStandardStream)
                out_.write(bytes.data(), std::streamsize(bytes.size())).flush();
            else
                writeFile(path, bytes);
        }
        // The pictures were written during the run; the index can only follow now that its last
        // line is known.
        if (!paths.frames.empty()) writeFile(paths.frames + "/frames.txt", frameIndex_);
        return kExitOk;
    }

    // Frames count here although their pictures are already written, because finish still has to
    // write frames.txt.
    bool wantsOutput() const {
        const OutputPaths& p = options_.outputs;
        return !(p.png.empty() && p.pbm.empty() && p.vram.empty() && p.workbuf.empty() &&
                 p.trace.empty() && p.frames.empty());
    }

private:
    // Makes the host once and hands it the back end, so backend_ is empty from then on. Tracing
    // and counting are switched on before the host is returned, and thus before the load, so the
    // load's events are in the trace too.
    Host& hostNow() {
        if (!host_) {
            host_ = std::make_unique<Host>(std::move(backend_), config_);
            if (!options_.outputs.trace.empty()) host_->pc().trace().enable(true);
            if (options_.countInstructions) host_->backend().setCountingInstructions(true);
        }
        return *host_;
    }

    // Must run before the call it names: the present number of events is the index that the call's
    // first event will get.
    void mark(unsigned line, std::string_view name) {
        if (options_.outputs.trace.empty()) return;
        marks_.push_back({hostNow().pc().trace().events().size(), line, name});
    }

    void directive(const Directive& d, SourcePos where) {
        switch (d.kind) {
        case Directive::Kind::Load: {
            mark(where.line, "LoadEntry");
            LoadInfo info = hostNow().load(d.first);
            if (!options_.quiet) results_ << loadLine(info) << '\n';
            break;
        }
        // Changes config_ alone, whereas BiosMode below also passes its values to a host that
        // already exists.
        case Directive::Kind::DosFree: config_.dosFree = d.first; break;
        case Directive::Kind::BiosMode:
            config_.biosMode = u8(d.first);
            config_.biosPage = u8(d.second);
            if (host_) host_->pc().setBiosMode(config_.biosMode, config_.biosPage);
            break;
        }
        showDosText();
    }

    // Says once when a figure is drawn before any SetWindow: the window is
    // then 0 0 0 0 and every figure maps to one pixel at most.
    void warnOfWindow(const ScriptCall& c, SourcePos where) {
        const EntryInfo& entry = kEntries[c.slot];
        // PopState brings back the window PushState saved: 0 0 0 0 before the first.
        if (c.slot == kSetWindowSlot) windowSet_ = true;
        // Follows a single saved state, so a second PushState replaces the first. After PushState,
        // SetWindow, PopState the flag is false again, and the next figure brings the warning.
        if (c.slot == kPushStateSlot) pushedWindowSet_ = windowSet_;
        if (c.slot == kPopStateSlot) windowSet_ = pushedWindowSet_;
        // Tested only after the flags above are updated, so that they stay right for entries that
        // draw nothing.
        if (windowSet_ || windowWarned_ || entry.screen != Screen::World || options_.quiet) return;
        // Only the low byte of the first argument counts, so 0x100 hides the cursor as 0 does.
        // Returning before windowWarned_ is set leaves the warning for a later figure.
        const bool onlyHides = c.slot == kPlaceCursorSlot && (c.args[0].value & 0xFF) == 0;
        if (onlyHides) return;
        windowWarned_ = true;
        err_ << where.file << ":" << where.line << ": warning: " << entry.name
             << " draws while the window is 0 0 0 0, the one it starts with (no SetWindow in force), so it"
                " covers one pixel at most; give SetWindow 0 0 719 695 first for the whole screen (--quiet hides"
                " this)\n";
    }

    void call(const ScriptCall& c, SourcePos where) {
        Host& h = hostNow();
        // A script may leave out the load; the first call then does it with the default argument.
        // It gets a mark of its own, so its events do not appear under the entry called.
        if (!h.loaded()) {
            mark(where.line, "LoadEntry");
            h.load();
            showDosText();
        }
        warnOfWindow(c, where);
        const EntryInfo& entry = kEntries[c.slot];
        mark(where.line, entry.name);
        PreparedCall prepared = prepare(h, c);
        // Taken after the arguments are placed and any load is done, so the difference covers
        // h.call alone.
        const std::uint64_t before = h.backend().instructionsExecuted();
        CallResult result = h.call(c.slot, prepared.words, prepared.cells);
        if (options_.countInstructions)
            err_ << where.file << ":" << where.line << ": " << entry.name << ": "
                 << grouped(h.backend().instructionsExecuted() - before) << " x86 instructions\n";
        std::vector<OutValue> outs;
        // The cells hold the driver's values only after the call, and they go out in argument
        // order, which gives the numbers in out1, out2.
        for (const Cell& cell : prepared.cells) outs.push_back(readCell(h, cell));
        const std::string line = resultLine(c.slot, result, outs);
        if (!line.empty() && !options_.quiet) results_ << line << '\n';
        showDosText();
        if (entry.screen != Screen::Untouched) frame(where.line, entry.name);
    }

    // Takes the screen once for both the callback and the file. It uses host_ directly, so it may
    // only be called when a host exists, as call() ensures.
    void frame(unsigned line, std::string_view entry) {
        const bool toDir = !options_.outputs.frames.empty();
        if (!toDir && !options_.onFrame) return;
        const Picture screen = screenPicture(host_->pc().adapter());
        if (options_.onFrame) options_.onFrame(Frame{screen, line, entry});
        if (!toDir) return;
        char file[32];
        // The count is raised first, so the first file is frame-0001.png. Even a ten-digit number
        // needs just 21 bytes with the closing zero, so the buffer is large enough.
        std::snprintf(file, sizeof file, "frame-%04u.png", ++frames_);
        writeFile(options_.outputs.frames + "/" + file, encodePng(screen));
        frameIndex_.append(file).append(" ").append(std::to_string(line)).append(" ").append(entry).append("\n");
    }

    // These numbers index kEntries and must change with its order; otherwise warnOfWindow would
    // watch the wrong calls.
    static constexpr unsigned kSetWindowSlot = 11;
    static constexpr unsigned kPlaceCursorSlot = 13;
    static constexpr unsigned kPushStateSlot = 15;
    static constexpr unsigned kPopStateSlot = 16;

    std::string name_;
    // A reference, so the caller's options must outlive the session.
    const RunOptions& options_;
    std::unique_ptr<Backend> backend_;
    std::ostream& out_;
    std::ostream& err_;
    std::ostream& results_;  // standard output, or standard error when a file goes there
    std::unique_ptr<Host> host_;
    HostConfig config_;
    std::size_t dosShown_ = 0;
    std::vector<TraceMark> marks_;
    bool windowSet_ = false, pushedWindowSet_ = false, windowWarned_ = false;
    unsigned frames_ = 0;
    std::string frameIndex_;
};

std::unique_ptr<Backend> chooseBackend(const RunOptions& options, std::string& why) {
    // A factory in the options takes precedence over the backend choice. On failure the result is
    // null and why holds the reason.
    if (options.makeBackend) return options.makeBackend(why);
    if (options.backend == BackendChoice::Dos) return makeDosBackend(why);
    return makeNativeBackend();
}

// Every output path, checked before the first call; returns the exit status.
int checkOutputs(const RunOptions& options, std::ostream& err) {
    const OutputPaths& p = options.outputs;
    std::vector<Output> files = {{"--png", p.png},   {"--pbm", p.pbm},         {"--vram", p.vram},
                                 {"--workbuf", p.workbuf}, {"--trace", p.trace}};
    for (const auto& [option, path] : options.laterOutputs) files.push_back({option, path});
    // Points into files, which is complete by now; adding to the vector after this would leave the
    // pointer dangling.
    const Output* toStdout = nullptr;
    for (const Output& o : files) {
        if (o.path.empty()) continue;
        if (o.path == kStandardStream) {
            if (toStdout) {
                err << "gmhost: " << toStdout->option << " and " << o.option
                    << " both write to standard output (-); give one of them a file name\n";
                return kExitBadScript;
            }
            toStdout = &o;
            continue;
        }
        const std::string why = unwritable(o.path);
        if (!why.empty()) {
            err << "gmhost: " << o.option << ": cannot write " << o.path << ": " << why
                << "; nothing was run\n";
            return kExitBadScript;
        }
    }
    if (!p.frames.empty()) {
        // Done after the other paths are checked because it has effects: it can make the directory
        // and removes old frames. A bad --png path is thus reported with the earlier frames still
        // in place.
        const std::string why = prepareFrames(p.frames);
        if (!why.empty()) {
            err << "gmhost: --frames: cannot write frames into " << p.frames << ": " << why
                << "; nothing was run\n";
            return kExitBadScript;
        }
    }
    return kExitOk;
}

// Runs every step; returns the exit status.
int runSteps(Session& session, std::string_view name, const std::vector<ScriptStep>& steps,
             std::ostream& err) {
    for (const ScriptStep& s : steps) {
        try {
            session.step(s);
        } catch (const std::exception& e) {
            // Shown before the error line, so that whatever the driver printed on its way to the
            // failure comes first. The steps after the failed one are not run.
            session.showDosText();
            err << name << ":" << s.line << ": " << e.what() << '\n';
            return kExitFailed;
        } catch (...) {
            session.showDosText();
            err << name << ":" << s.line << ": unknown failure\n";
            return kExitFailed;
        }
    }
    return kExitOk;
}

}  // namespace

int runScript(std::string_view name, std::string_view text, const RunOptions& options,
              std::ostream& out, std::ostream& err) {
    try {
        std::string why;
        std::unique_ptr<Backend> backend = chooseBackend(options, why);
        if (!backend) {
            // The option is blamed only if it made the choice; a factory in the options overrides
            // it.
            const bool dos = options.backend == BackendChoice::Dos && !options.makeBackend;
            err << "gmhost: " << (dos ? "--backend dos" : "the back end") << " is not available: "
                << why << '\n';
            return kExitBadScript;
        }
        std::vector<ScriptStep> steps;
        try {
            steps = parseScript(text, name);
        } catch (const ScriptError& e) {
            err << e.what() << '\n';
            return kExitBadScript;
        }
        // Comes after parsing, so a script with a syntax error does not cost the user the frames
        // of an earlier run.
        if (int status = checkOutputs(options, err); status != kExitOk) return status;
        Session session(name, options, std::move(backend), out, err);
        int status = runSteps(session, name, steps, err);
        // After a failed step finish is skipped: frames already written stay, but frames.txt and
        // the other files are not made.
        if (status != kExitOk || !session.wantsOutput()) return status;
        return session.finish();
    } catch (const std::exception& e) {
        err << name << ": " << e.what() << '\n';
        return kExitFailed;
    } catch (...) {
        err << name << ": unknown failure\n";
        return kExitFailed;
    }
}

int runScriptFile(const std::string& path, const RunOptions& options, std::ostream& out,
                  std::ostream& err) {
    std::string text;
    // Failing to read the script gives the status of a bad script, not that of a failed run, since
    // no step has started.
    try {
        text = path == kStandardStream ? readStandardInput() : readFile(path);
    } catch (const FileError& e) {
        err << "gmhost: " << e.what() << '\n';
        return kExitBadScript;
    }
    return runScript(path == kStandardStream ? "<stdin>" : path, text, options, out, err);
}

// Keeps both streams in strings. If an output path is standard output, r.out holds that file's
// bytes and the result lines are in r.err.
RunResult runScriptText(std::string_view text, const RunOptions& options, std::string_view name) {
    std::ostringstream out, err;
    RunResult r;
    r.status = runScript(name, text, options, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace host
