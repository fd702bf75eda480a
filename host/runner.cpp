/*
 * Runs a script against the driver in two passes over its lines. The first checks them with
 * ScriptChecker and calls no driver entry; only then are the output files created, and the second
 * pass hands each step to a Session. The Session makes the Host when something first needs it,
 * turns calls into words and host memory, prints results and warnings, and feeds trace and frames
 * as it goes. Its finish() writes the rest and puts the files in place after a run that succeeded.
 * Failures travel as exceptions and become messages and exit statuses in checkScript, runLines and
 * runPasses.
 */
#include "host/runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "host/host.h"
#include "host/outputs.h"
#include "host/picture.h"
#include "host/result_line.h"
#include "host/script.h"
#include "host/script_warnings.h"

namespace host {

namespace {

u16 cellSize(Arg kind) {
    switch (kind) {
    case Arg::OutByte: return 1;
    case Arg::OutWord: return 2;
    case Arg::OutInfo: return 6;
    default: return 0;
    }
}

// A script call as words in push order, with the out cells it may write and
// the host memory of its pointer arguments.
struct PreparedCall {
    std::vector<u16> words;
    std::vector<Cell> cells;
    // Out cells are listed here as well, so releasing these gives back the cells too.
    std::vector<Far> placed;
};

Far placeArgument(Host& host, const ScriptArg& arg, Arg kind, PreparedCall& call) {
    switch (arg.form) {
    case ScriptArg::Form::String:
        return kind == Arg::Text ? host.putText(arg.text) : host.putTextZ(arg.text);
    case ScriptArg::Form::Bytes:
        // An empty list still gets memory, one byte here and one word for Words, so the call
        // receives a pointer of its own.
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

// Turns the script's arguments into words in their order. script.args[i] must match entry.args[i],
// whose kind decides how a pointer's memory is made. An integer 5 followed by an out word gives
// the three words 5, segment, offset, with one cell and one placed pointer.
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
        call.placed.push_back(p);
        // Pushed on a stack that grows down, the offset ends up below the segment, which is how an
        // x86 far pointer lies in memory.
        call.words.push_back(p.seg);
        call.words.push_back(p.off);
    }
    return call;
}

// A warning that --strict makes the end of the run.
struct StrictStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The state of one run: the host is made at the load, from the directives
// seen before it.
class Session {
public:
    // options is kept by reference and must outlive the session. Result lines move to standard
    // error when a file goes to standard output, so that they do not mix with the file's bytes.
    Session(std::string_view name, const RunOptions& options, std::unique_ptr<Backend> backend, RunFiles files,
            std::ostream& out, std::ostream& err)
        : name_(name), options_(options), backend_(std::move(backend)), files_(std::move(files)), out_(out),
          err_(err), results_(stdoutTaken(options) ? err : out) {}

    static bool stdoutTaken(const RunOptions& options) {
        const OutputPaths& p = options.outputs;
        for (const std::string* path : {&p.png, &p.pbm, &p.vram, &p.workbuf, &p.trace})
            if (*path == kStandardStream) return true;
        for (const FrameOutput& o : options.frameOutputs)
            if (o.path == kStandardStream) return true;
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
        // Only the part past dosShown_ is new: with 10 characters shown and 15 printed, the last 5
        // go out.
        if (printed.size() > dosShown_) err_ << printed.substr(dosShown_);
        dosShown_ = printed.size();
    }

    // Writes the rest of the files and puts them all in place; returns the
    // exit status.
    int finish() {
        // For a script without a load or a call the host is made only now, and the files show the
        // state it starts in.
        Host& h = hostNow();
        // Asking for the WorkBuffer calls GetWorkBuffer, which the trace leaves out.
        flushTrace();
        h.pc().trace().enable(false);
        const sim::Adapter& adapter = h.pc().adapter();
        // The contents are written before the first commit below, so a failing write or a missing
        // WorkBuffer puts none of the files in place.
        if (files_.png) files_.png->write(encodePng(screenPicture(adapter)));
        if (files_.pbm) files_.pbm->write(encodePbm(screenPicture(adapter)));
        if (files_.vram) files_.vram->write(vramBytes(adapter));
        if (files_.workbuf) {
            std::optional<std::vector<u8>> buffer;
            if (h.loaded()) buffer = h.workBuffer();
            if (!buffer) {
                err_ << name_ << ": --workbuf: the driver has no WorkBuffer after the last call"
                     << " (OpenDisplay makes one); no file written\n";
                return kExitBadScript;
            }
            files_.workbuf->write(std::string_view(reinterpret_cast<const char*>(buffer->data()), buffer->size()));
        }
        for (std::size_t i = 0; i < files_.frameOutputs.size(); ++i)
            options_.frameOutputs[i].finish(*files_.frameOutputs[i]);
        for (std::unique_ptr<OutputFile>* file :
             {&files_.png, &files_.pbm, &files_.vram, &files_.workbuf, &files_.trace})
            if (*file) (*file)->commit();
        for (const std::unique_ptr<OutputFile>& file : files_.frameOutputs) file->commit();
        // Comes last because it deletes the frames of an earlier run: if another file's commit
        // fails, they are still there.
        if (files_.frames) files_.frames->commit();
        return kExitOk;
    }

    // The screen after the last call; an empty picture when nothing ran.
    Picture screen() const { return host_ ? screenPicture(host_->pc().adapter()) : Picture{}; }

    bool wantsOutput() const {
        return files_.png || files_.pbm || files_.vram || files_.workbuf || files_.trace || files_.frames ||
               !files_.frameOutputs.empty();
    }

    // Throws when the result lines could not be written to standard output.
    void checkResults() {
        // Runs after a load and after each call, so that a failed stream ends the run there.
        // Result lines on standard error are not tested.
        if (&results_ != &out_ || results_) return;
        const int error = errno;
        throw FileError(std::string("cannot write the result lines to standard output") +
                        (error ? std::string(": ") + std::strerror(error) : std::string()));
    }

private:
    Host& hostNow() {
        if (!host_) {
            // The back end moves into the host, so this can happen only once in a session. Tracing
            // and counting are switched on before the host is handed out, so they cover the load
            // as well.
            host_ = std::make_unique<Host>(std::move(backend_), config_);
            if (!options_.outputs.trace.empty()) host_->pc().trace().enable(true);
            if (options_.countInstructions) host_->backend().setCountingInstructions(true);
        }
        return *host_;
    }

    // The trace goes to its file call by call: each call's events after a
    // line "# LINE NAME".
    void mark(unsigned line, std::string_view name) {
        if (!files_.trace) return;
        hostNow();
        // Events gathered so far belong to the call before, so they are written out ahead of the
        // new heading.
        flushTrace();
        files_.trace->write("# " + std::to_string(line) + " " + std::string(name) + "\n");
    }

    void flushTrace() {
        if (!files_.trace || !host_) return;
        sim::Trace& trace = host_->pc().trace();
        if (trace.events().empty()) return;
        files_.trace->write(trace.text());
        // Dropping what was written keeps events from appearing twice and from piling up in a long
        // run.
        trace.clear();
    }

    void directive(const Directive& d, SourcePos where) {
        switch (d.kind) {
        case Directive::Kind::Load: {
            mark(where.line, "LoadEntry");
            LoadInfo info = hostNow().load(d.first);
            if (!options_.quiet) results_ << loadLine(info) << '\n';
            checkResults();
            break;
        }
        case Directive::Kind::DosFree: config_.dosFree = d.first; break;
        case Directive::Kind::BiosMode:
            config_.biosMode = u8(d.first);
            config_.biosPage = u8(d.second);
            // A host that exists has to be told; one made later takes the mode from config_.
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
        // These flags are kept up before the early return, so they stay right after a warning too.
        // PushState, SetWindow, PopState with no earlier window leaves windowSet_ false again.
        // There is one saved flag, so a second PushState replaces the first.
        if (c.slot == kPushStateSlot) pushedWindowSet_ = windowSet_;
        if (c.slot == kPopStateSlot) windowSet_ = pushedWindowSet_;
        if (windowSet_ || windowWarned_ || entry.screen != Screen::World) return;
        // A PlaceCursor whose first argument has a zero low byte draws nothing: it gives no
        // warning, and windowWarned_ stays clear for a later figure.
        const bool onlyHides = c.slot == kPlaceCursorSlot && (c.args[0].value & 0xFF) == 0;
        if (onlyHides) return;
        windowWarned_ = true;
        warn(where, std::string(entry.name) +
                        " draws while the window is 0 0 0 0, the one it starts with (no SetWindow in force), so it"
                        " covers one pixel at most; give SetWindow 0 0 719 695 first for the whole screen");
    }

    // A warning on standard error, or with --strict the end of the run.
    void warn(SourcePos where, const std::string& text) {
        // Tested before quiet, so --quiet does not keep --strict from ending the run.
        if (options_.strict) throw StrictStop(text + " (an error with --strict)");
        if (options_.quiet) return;
        err_ << where.file << ":" << where.line << ": warning: " << text << " (--quiet hides this)\n";
    }

    // Loads the driver if the script has not, warns, makes the call and reads back its results.
    // The order matters: the checks of warnOfWindow and before() come ahead of the call so that
    // --strict can stop it, and out cells are read before their memory is released.
    void call(const ScriptCall& c, SourcePos where) {
        Host& h = hostNow();
        if (!h.loaded()) {
            mark(where.line, "LoadEntry");
            h.load();
            showDosText();
        }
        warnOfWindow(c, where);
        for (const std::string& w : warnings_.before(c)) warn(where, w);
        const EntryInfo& entry = kEntries[c.slot];
        mark(where.line, entry.name);
        PreparedCall prepared = prepare(h, c);
        // Taken after prepare(), so the difference covers h.call alone.
        const std::uint64_t before = h.backend().instructionsExecuted();
        CallResult result = h.call(c.slot, prepared.words, prepared.cells);
        if (options_.countInstructions)
            err_ << where.file << ":" << where.line << ": " << entry.name << ": "
                 << h.backend().instructionsExecuted() - before << " x86 instructions\n";
        std::vector<OutValue> outs;
        for (const Cell& cell : prepared.cells) outs.push_back(readCell(h, cell));
        warnings_.after(c, where.line, outs);
        // No later call can reach this call's arguments: their memory serves later ones.
        for (Far p : prepared.placed) h.release(p);
        const std::string line = resultLine(c.slot, result, outs);
        if (!line.empty() && !options_.quiet) results_ << line << '\n';
        checkResults();
        showDosText();
        // Entries marked Untouched add no frame, so frames count the calls that concern the screen
        // and not the script's lines.
        if (entry.screen != Screen::Untouched) frame(where.line, entry.name);
    }

    void frame(unsigned line, std::string_view entry) {
        // Returns before the screen is read, 501120 pixels per call, when no output wants it.
        if (!files_.frames && files_.frameOutputs.empty()) return;
        const Picture screen = screenPicture(host_->pc().adapter());
        for (std::size_t i = 0; i < files_.frameOutputs.size(); ++i)
            options_.frameOutputs[i].frame(Frame{screen, line, entry}, *files_.frameOutputs[i]);
        if (files_.frames) files_.frames->add(encodePng(screen), line, entry);
    }

    // Positions in kEntries, compared with ScriptCall::slot; a change in that table's order must
    // be followed here.
    static constexpr unsigned kSetWindowSlot = 11;
    static constexpr unsigned kPlaceCursorSlot = 13;
    static constexpr unsigned kPushStateSlot = 15;
    static constexpr unsigned kPopStateSlot = 16;

    std::string name_;
    const RunOptions& options_;
    std::unique_ptr<Backend> backend_;
    RunFiles files_;
    std::ostream& out_;
    std::ostream& err_;
    std::ostream& results_;  // standard output, or standard error when a file goes there
    std::unique_ptr<Host> host_;
    HostConfig config_;
    std::size_t dosShown_ = 0;
    bool windowSet_ = false, pushedWindowSet_ = false, windowWarned_ = false;
    ScriptWarnings warnings_;
};

// A null result means that the back end cannot be had, with the reason in why. A makeBackend in
// the options goes ahead of the backend choice.
std::unique_ptr<Backend> chooseBackend(const RunOptions& options, std::string& why) {
    if (options.makeBackend) return options.makeBackend(why);
    if (options.backend == BackendChoice::Dos) return makeDosBackend(why);
    return makeNativeBackend();
}

constexpr const char* kOutOfMemory =
    "out of memory: the host could not get the memory it needed here; close other programs or raise the "
    "limit on its memory (ulimit -v) and run the script again";

// Where a script's lines come from: each pass (1 checks, 2 runs) reads them
// afresh.
using OpenLines = std::function<ScriptLines(unsigned pass)>;

// Standard input, or any file that cannot be read twice, is copied to a
// temporary file as it is checked; the run reads the copy.
class Spool {
public:
    Spool() {
        const char* tmp = std::getenv("TMPDIR");
        dir_ = tmp && *tmp ? tmp : "/tmp";
        std::string path = dir_ + "/gmhost-script-XXXXXX";
        const int fd = mkstemp(path.data());
        if (fd < 0) fail();
        // The name goes at once while the open descriptor keeps the file alive, so nothing is left
        // behind even if the process is killed.
        unlink(path.c_str());
        file_ = fdopen(fd, "w+b");
        if (!file_) {
            close(fd);
            fail();
        }
    }
    ~Spool() { std::fclose(file_); }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    std::FILE* file() const { return file_; }
    void write(std::string_view line) {
        // The newline after each line separates them again, so the second pass counts lines as the
        // first did.
        if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF) fail();
    }
    void rewind() {
        // Flushing brings out a write that failed late, for instance on a full disk, before the
        // run relies on the copy.
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) fail();
    }

private:
    [[noreturn]] void fail() const {
        throw HostError("cannot copy the script to a temporary file in " + dir_ + ": " + std::strerror(errno) +
                        "; set TMPDIR to a directory with room for it");
    }

    std::string dir_;
    std::FILE* file_ = nullptr;
};

// Every line of the script checked, copied to the spool when there is one,
// and its steps counted; returns the exit status.
int checkScript(std::string_view name, const OpenLines& open, Spool* spool, std::size_t& steps, std::ostream& err) {
    try {
        ScriptLines lines = open(1);
        ScriptChecker checker(name);
        while (const std::optional<std::string_view> line = lines.next()) {
            // A line without a step is copied too but not counted; steps is the total that
            // progress reports against.
            if (checker.step(*line, lines.number())) ++steps;
            if (spool) spool->write(*line);
        }
        if (spool) spool->rewind();
        return kExitOk;
    } catch (const ScriptError& e) {
        err << e.what() << '\n';
        return kExitBadScript;
    } catch (const FileError& e) {
        err << "gmhost: " << e.what() << '\n';
        return kExitBadScript;
    } catch (const std::bad_alloc&) {
        err << name << ": " << kOutOfMemory << '\n';
        return kExitFailed;
    }
}

// Runs every line of the script's steps; returns the exit status.
int runLines(Session& session, std::string_view name, const OpenLines& open, std::size_t steps,
             const RunOptions& options, std::ostream& err) {
    unsigned line = 0;
    try {
        ScriptLines lines = open(2);
        ScriptChecker checker(name);
        std::size_t done = 0;
        while (const std::optional<std::string_view> text = lines.next()) {
            line = lines.number();
            const std::optional<ScriptStep> step = checker.step(*text, line);
            if (!step) continue;
            // The signal is looked at between steps, so a step already under way is finished
            // first.
            if (options.interruption && options.interruption->signal) {
                err << name << ":" << line << ": stopped by signal " << options.interruption->signal
                    << " before this line; no file written\n";
                return kExitFailed;
            }
            session.step(*step);
            if (options.progress) options.progress(++done, steps);
        }
        return kExitOk;
    } catch (const ScriptError& e) {
        // The driver's own text comes out first, so that the message stands after what led to it.
        // The first pass accepted this script, so an error now counts as a failed run and control
        // goes on to kExitFailed.
        session.showDosText();
        err << e.what() << " (the script changed while it ran)\n";
    } catch (const StrictStop& e) {
        session.showDosText();
        err << name << ":" << line << ": " << e.what() << '\n';
        // StrictStop derives from std::exception, so its handler must stay ahead of that one for
        // this status to be returned.
        return kExitBadScript;
    } catch (const std::bad_alloc&) {
        session.showDosText();
        err << name << ":" << line << ": " << kOutOfMemory << '\n';
    } catch (const std::exception& e) {
        session.showDosText();
        err << name << ":" << line << ": " << e.what() << '\n';
    } catch (...) {
        session.showDosText();
        err << name << ":" << line << ": unknown failure\n";
    }
    return kExitFailed;
}

// Checks the whole script, then runs it; script is its file, for refusing
// outputs that would overwrite it. Returns the exit status.
int runPasses(std::string_view name, const OpenLines& open, Spool* spool, const RunOptions& options,
              const FileKey& script, std::ostream& out, std::ostream& err) {
    try {
        std::string why;
        std::unique_ptr<Backend> backend = chooseBackend(options, why);
        if (!backend) {
            const bool dos = options.backend == BackendChoice::Dos && !options.makeBackend;
            err << "gmhost: " << (dos ? "--backend dos" : "the back end") << " is not available: "
                << why << '\n';
            return kExitBadScript;
        }
        std::size_t steps = 0;
        if (int status = checkScript(name, open, spool, steps, err); status != kExitOk) return status;
        // A signal from here on waits for the files to be removed.
        struct Holding {
            // The object is declared before files and session and so destroyed after them:
            // holdingFiles falls back to 0 only when their destructors have run.
            Interruption* i;
            explicit Holding(Interruption* i) : i(i) {
                if (i) i->holdingFiles = 1;
            }
            ~Holding() {
                if (i) i->holdingFiles = 0;
            }
        } holding(options.interruption);
        RunFiles files;
        try {
            files = openOutputs(options, script, out);
        } catch (const OutputRefused& e) {
            err << e.what() << '\n';
            return kExitBadScript;
        }
        Session session(name, options, std::move(backend), std::move(files), out, err);
        int status = runLines(session, name, open, steps, options, err);
        // Set for failed runs too, and taken before finish(), which would make a host for a script
        // that ran nothing and so turn the empty picture into a full-sized one.
        if (options.screen) *options.screen = session.screen();
        if (status == kExitOk && session.wantsOutput()) status = session.finish();
        // Result lines may still be buffered; a failed flush turns a run that went well into a
        // failed one.
        if (status == kExitOk && !out.flush()) {
            err << "gmhost: cannot write standard output: " << std::strerror(errno) << '\n';
            return kExitFailed;
        }
        return status;
    } catch (const std::bad_alloc&) {
        err << name << ": " << kOutOfMemory << '\n';
        return kExitFailed;
    } catch (const std::exception& e) {
        err << name << ": " << e.what() << '\n';
        return kExitFailed;
    } catch (...) {
        err << name << ": unknown failure\n";
        return kExitFailed;
    }
}

}  // namespace

int runScript(std::string_view name, std::string_view text, const RunOptions& options,
              std::ostream& out, std::ostream& err) {
    // Text in memory can be read again from its start, so the pass number is ignored and no spool
    // is needed. The empty FileKey stands for a script that has no file.
    return runPasses(name, [&](unsigned) { return ScriptLines(text, name); }, nullptr, options, FileKey{}, out, err);
}

int runScriptFile(const std::string& path, const RunOptions& options, std::ostream& out,
                  std::ostream& err) {
    const bool standardInput = path == kStandardStream;
    const std::string name = standardInput ? "<stdin>" : path;
    std::FILE* in = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!in) {
        err << "gmhost: cannot read " << path << ": " << std::strerror(errno) << '\n';
        return kExitBadScript;
    }
    // Owns the file only when it was opened here; unique_ptr does not call fclose for a null
    // pointer, so stdin stays open.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(standardInput ? nullptr : in, &std::fclose);
    // A regular file is read twice; anything else once, into a spool.
    struct stat st {};
    // Standard input may be a file already read in part, so the second pass goes back to this
    // offset and not to 0. On a pipe ftell gives -1, which leads to the spool.
    const long start = std::ftell(in);
    const bool twice = fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && start >= 0;
    try {
        std::optional<Spool> spool;
        if (!twice) spool.emplace();
        const OpenLines open = [&](unsigned pass) {
            if (pass == 2) {
                if (spool) return ScriptLines(spool->file(), name);
                if (std::fseek(in, start, SEEK_SET) != 0)
                    throw FileError("cannot read " + name + " again: " + std::strerror(errno));
            }
            return ScriptLines(in, name);
        };
        // Standard input is identified by its descriptor, so a script redirected from a file can
        // be compared with the outputs as well.
        const FileKey script = standardInput ? fileKey(STDIN_FILENO) : fileKey(path);
        return runPasses(name, open, spool ? &*spool : nullptr, options, script, out, err);
    } catch (const HostError& e) {
        // The Spool constructor runs outside runPasses, so its failure has to be caught here.
        err << "gmhost: " << e.what() << '\n';
        return kExitFailed;
    }
}

RunResult runScriptText(std::string_view text, const RunOptions& options, std::string_view name) {
    std::ostringstream out, err;
    RunResult r;
    // The caller's options stay as they are; the copy points screen at this result, in place of a
    // pointer the caller may have set.
    RunOptions withScreen = options;
    withScreen.screen = &r.screen;
    r.status = runScript(name, text, withScreen, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace host
