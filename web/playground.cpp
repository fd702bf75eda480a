// The browser page's way into the host: a script run by the same runner as
// `gmhost run SCRIPT --pbm -` on the native build, the picture and the
// messages handed back to the page's JavaScript, and the entry reference of
// `gmhost entries`.
#include <emscripten/emscripten.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/entries.h"
#include "host/runner.h"
#include "host/script.h"

namespace {

// The name the messages give the script: "script:LINE: ...".
constexpr std::string_view kName = "script";

// What the last gm_run left for the page to read.
struct Outcome {
    int status = host::kExitOk;
    std::string messages;  // standard error of the whole script's run
    std::string drawn;     // standard error of the run that drew the picture
    std::string pbm;       // the picture drawn
    int calls = 0;         // the calls the picture's script holds
    int errorLine = 0;     // the line the run stopped at, 0 when it did not
};

Outcome last;
std::string entryText;  // what gm_entry returned last

// A LoadEntry (@load) or an entry: a step the replay counts.
bool isCall(const host::ScriptStep& s) {
    if (std::holds_alternative<host::ScriptCall>(s.what)) return true;
    return std::get<host::Directive>(s.what).kind == host::Directive::Kind::Load;
}

// The script's lines 1 to line, with the line break after the last.
std::string_view throughLine(std::string_view script, unsigned line) {
    std::size_t end = 0;
    for (unsigned n = 0; n < line; ++n) {
        const std::size_t brk = script.find('\n', end);
        if (brk == std::string_view::npos) return script;
        end = brk + 1;
    }
    return script.substr(0, end);
}

// The line of the last "script:LINE: " message that stops a run, or 0.
int stoppingLine(const std::string& err) {
    const std::string prefix = std::string(kName) + ":";
    int line = 0;
    std::size_t at = 0;
    while (at < err.size()) {
        std::size_t end = err.find('\n', at);
        if (end == std::string::npos) end = err.size();
        const std::string_view one(err.data() + at, end - at);
        if (one.starts_with(prefix)) {
            char* after = nullptr;
            const long n = std::strtol(one.data() + prefix.size(), &after, 10);
            if (n > 0 && after < one.data() + one.size() && *after == ':' &&
                !std::string_view(after).starts_with(": warning:"))
                line = int(n);
        }
        at = end + 1;
    }
    return line;
}

host::RunResult runText(std::string_view script) {
    host::RunOptions options;
    options.outputs.pbm = std::string(host::kStandardStream);
    return host::runScriptText(script, options, kName);
}

}  // namespace

extern "C" {

// Runs the script (size bytes of UTF-8, NUL bytes and all) as gmhost does;
// the picture is that of its first `calls` calls (all of them when
// negative). A script that stops at a line (a bad line, a failed call)
// draws what the lines before it draw. Returns the exit status of the whole
// script's run.
EMSCRIPTEN_KEEPALIVE int gm_run(const char* script, int size, int calls) {
    last = {};
    const std::string_view all(script, std::size_t(size));
    host::RunResult whole = runText(all);
    last.status = whole.status;
    last.messages = whole.err;
    std::string_view drawable = all;
    if (whole.status != host::kExitOk) {
        last.errorLine = stoppingLine(whole.err);
        drawable = throughLine(all, last.errorLine > 0 ? unsigned(last.errorLine - 1) : 0);
    }
    std::vector<host::ScriptStep> steps;
    try {
        steps = host::parseScript(drawable, kName);
    } catch (const host::ScriptError&) {
        drawable = {};  // nothing before the line stands alone
    }
    // The replay: the script through the line of its calls-th call.
    unsigned through = 0;
    for (const host::ScriptStep& s : steps) {
        if (!isCall(s)) continue;
        if (++last.calls == calls) through = s.line;
    }
    if (calls >= 0 && calls < last.calls) drawable = throughLine(drawable, through);
    if (whole.status == host::kExitOk && drawable.size() == all.size()) {
        last.drawn = std::move(whole.err);
        last.pbm = std::move(whole.out);
        return last.status;
    }
    host::RunResult part = runText(drawable);
    last.drawn = std::move(part.err);
    last.pbm = std::move(part.out);
    return last.status;
}

EMSCRIPTEN_KEEPALIVE const char* gm_pbm() { return last.pbm.data(); }
EMSCRIPTEN_KEEPALIVE int gm_pbm_size() { return int(last.pbm.size()); }
EMSCRIPTEN_KEEPALIVE const char* gm_messages() { return last.messages.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* gm_drawn_messages() { return last.drawn.c_str(); }
EMSCRIPTEN_KEEPALIVE int gm_calls() { return last.calls; }
EMSCRIPTEN_KEEPALIVE int gm_error_line() { return last.errorLine; }

// The reference of every entry, as `gmhost entries` prints it.
EMSCRIPTEN_KEEPALIVE const char* gm_entries() {
    static const std::string all = host::entryReference();
    return all.c_str();
}

// The reference of the entry named, as `gmhost entries NAME` prints it
// (the case of the letters aside); "" for a name that is none.
EMSCRIPTEN_KEEPALIVE const char* gm_entry(const char* name) {
    entryText.clear();
    std::optional<unsigned> slot = host::findEntry(name);
    if (!slot) slot = host::findEntryAnyCase(name);
    if (slot) entryText = host::entryReference({*slot});
    return entryText.c_str();
}

}  // extern "C"

// emscripten's C library has no syncfs, which the host calls before it puts
// the frames of --frames in place. The page asks for no frames, so this is
// never reached; were it reached, it would fail as a call the system lacks
// does, and the run with it.
extern "C" int syncfs(int) {
    errno = ENOSYS;
    return -1;
}
