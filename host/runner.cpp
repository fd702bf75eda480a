#include "host/runner.h"

#include <memory>
#include <sstream>
#include <vector>

#include "host/host.h"
#include "host/picture.h"
#include "host/result_line.h"
#include "host/script.h"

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

// A script call as words in push order, with the out cells it may write.
struct PreparedCall {
    std::vector<u16> words;
    std::vector<Cell> cells;
};

Far placeArgument(Host& host, const ScriptArg& arg, Arg kind, PreparedCall& call) {
    switch (arg.form) {
    case ScriptArg::Form::String:
        return kind == Arg::Text ? host.putText(arg.text) : host.putTextZ(arg.text);
    case ScriptArg::Form::Bytes:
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

// The state of one run: the host is made at the load, from the directives
// seen before it.
class Session {
public:
    Session(std::string_view name, const RunOptions& options, std::unique_ptr<Backend> backend,
            std::ostream& out, std::ostream& err)
        : name_(name), options_(options), backend_(std::move(backend)), out_(out), err_(err) {}

    void step(const ScriptLine& line, SourcePos where) {
        if (const auto* d = std::get_if<Directive>(&line)) directive(*d, where);
        if (const auto* c = std::get_if<ScriptCall>(&line)) call(*c, where);
    }

    // Prints what the driver printed through DOS since the last time.
    void showDosText() {
        if (!host_) return;
        const std::string& printed = host_->pc().dosPrinted();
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
        if (!paths.trace.empty()) files.emplace_back(paths.trace, h.pc().trace().text());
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
        for (const auto& [path, bytes] : files) writeFile(path, bytes);
        return kExitOk;
    }

    bool wantsOutput() const {
        const OutputPaths& p = options_.outputs;
        return !(p.png.empty() && p.pbm.empty() && p.vram.empty() && p.workbuf.empty() &&
                 p.trace.empty());
    }

private:
    Host& hostNow() {
        if (!host_) {
            host_ = std::make_unique<Host>(std::move(backend_), config_);
            if (!options_.outputs.trace.empty()) host_->pc().trace().enable(true);
        }
        return *host_;
    }

    static std::string lineRef(unsigned line) { return "line " + std::to_string(line); }

    void directive(const Directive& d, SourcePos where) {
        const std::string name(directiveName(d.kind));
        unsigned& seen = d.kind == Directive::Kind::Load      ? loadDirectiveLine_
                         : d.kind == Directive::Kind::DosFree ? dosFreeLine_
                                                              : biosModeLine_;
        if (seen) throw ScriptError(where, name + " given twice (first on " + lineRef(seen) + ")");
        switch (d.kind) {
        case Directive::Kind::Load:
            if (firstCallLine_)
                throw ScriptError(where, "@load must come before the first call (" +
                                             lineRef(firstCallLine_) + ")");
            break;
        case Directive::Kind::DosFree:
            if (host_)
                throw ScriptError(where, "@dosfree must come before the load (" +
                                             lineRef(loadLine_) + " loads the driver)");
            break;
        case Directive::Kind::BiosMode:
            if (firstCallLine_)
                throw ScriptError(where, "@biosmode must come before the first call (" +
                                             lineRef(firstCallLine_) + ")");
            break;
        }
        seen = where.line;
        switch (d.kind) {
        case Directive::Kind::Load: {
            loadLine_ = where.line;
            LoadInfo info = hostNow().load(d.first);
            out_ << loadLine(info) << '\n';
            break;
        }
        case Directive::Kind::DosFree: config_.dosFree = d.first; break;
        case Directive::Kind::BiosMode:
            config_.biosMode = u8(d.first);
            config_.biosPage = u8(d.second);
            if (host_) host_->pc().setBiosMode(config_.biosMode, config_.biosPage);
            break;
        }
        showDosText();
    }

    void call(const ScriptCall& c, SourcePos where) {
        if (!firstCallLine_) firstCallLine_ = where.line;
        Host& h = hostNow();
        if (!h.loaded()) {
            loadLine_ = where.line;
            h.load();
            showDosText();
        }
        PreparedCall prepared = prepare(h, c);
        CallResult result = h.call(c.slot, prepared.words, prepared.cells);
        std::vector<OutValue> outs;
        for (const Cell& cell : prepared.cells) outs.push_back(readCell(h, cell));
        const std::string line = resultLine(c.slot, result, outs);
        if (!line.empty()) out_ << line << '\n';
        showDosText();
    }

    std::string name_;
    const RunOptions& options_;
    std::unique_ptr<Backend> backend_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<Host> host_;
    HostConfig config_;
    unsigned loadDirectiveLine_ = 0, dosFreeLine_ = 0, biosModeLine_ = 0;
    unsigned loadLine_ = 0, firstCallLine_ = 0;
    std::size_t dosShown_ = 0;
};

std::unique_ptr<Backend> chooseBackend(const RunOptions& options, std::string& why) {
    if (options.makeBackend) return options.makeBackend(why);
    if (options.backend == BackendChoice::Dos) return makeDosBackend(why);
    return makeNativeBackend();
}

// Runs every line; returns the exit status.
int runLines(Session& session, std::string_view name, std::string_view text, std::ostream& err) {
    unsigned number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const SourcePos where{name, ++number};
        try {
            session.step(parseLine(line, where), where);
        } catch (const ScriptError& e) {
            err << e.what() << '\n';
            return kExitBadScript;
        } catch (const std::exception& e) {
            session.showDosText();
            err << name << ":" << number << ": " << e.what() << '\n';
            return kExitFailed;
        } catch (...) {
            session.showDosText();
            err << name << ":" << number << ": unknown failure\n";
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
            const bool dos = options.backend == BackendChoice::Dos && !options.makeBackend;
            err << "gmhost: " << (dos ? "--backend dos" : "the back end") << " is not available: "
                << why << '\n';
            return kExitBadScript;
        }
        Session session(name, options, std::move(backend), out, err);
        int status = runLines(session, name, text, err);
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
    try {
        text = readFile(path);
    } catch (const FileError& e) {
        err << "gmhost: " << e.what() << '\n';
        return kExitBadScript;
    }
    return runScript(path, text, options, out, err);
}

RunResult runScriptText(std::string_view text, const RunOptions& options, std::string_view name) {
    std::ostringstream out, err;
    RunResult r;
    r.status = runScript(name, text, options, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace host
