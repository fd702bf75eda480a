// Runs a call script against the driver: the whole script is checked first,
// with every output path; then the calls run in order, result lines to
// standard output, the driver's DOS text and any message to standard error,
// and the requested files are written after the last call.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/backend.h"
#include "host/picture.h"

namespace host {

inline constexpr int kExitOk = 0;         // the whole script ran
inline constexpr int kExitFailed = 1;     // the driver or the host failed
inline constexpr int kExitBadScript = 2;  // a bad script line or command line

enum class BackendChoice { Native, Dos };

// Files written after the last call; an empty path writes nothing. None is
// written unless the whole script ran. "-" stands for standard output (one
// path at most); the result lines then go to standard error.
struct OutputPaths {
    std::string png, pbm, vram, workbuf, trace;
    // A directory: the screen after every call that may change it, as
    // frame-0001.png, frame-0002.png, ..., written as the run goes, with
    // frames.txt naming each one's line and entry.
    std::string frames;
};

inline constexpr std::string_view kStandardStream = "-";

// The screen after a call that may change it.
struct Frame {
    const Picture& screen;
    unsigned line;       // of the script
    std::string_view entry;
};

struct RunOptions {
    OutputPaths outputs;
    BackendChoice backend = BackendChoice::Native;
    bool quiet = false;  // no result lines, no warnings
    // After each call, "FILE:LINE: NAME: N x86 instructions" on standard
    // error: what the DOS image ran for it (the DOS back end only).
    bool countInstructions = false;
    // Called with every frame, when set (as for --frames).
    std::function<void(const Frame&)> onFrame;
    // Files the caller writes after a run that succeeded, as "--option path":
    // checked with the others before the first call.
    std::vector<std::pair<std::string, std::string>> laterOutputs;
    // When set, makes the back end in place of the choice above (nullptr and
    // the reason when it cannot).
    std::function<std::unique_ptr<Backend>(std::string& why)> makeBackend;
};

// Runs the script text; name stands for it in messages. Returns the exit status.
int runScript(std::string_view name, std::string_view text, const RunOptions& options,
              std::ostream& out, std::ostream& err);
// Reads the script from a file first, or from standard input for "-" (an
// unreadable one is a bad command line).
int runScriptFile(const std::string& path, const RunOptions& options, std::ostream& out,
                  std::ostream& err);

struct RunResult {
    int status = kExitOk;
    std::string out;
    std::string err;
};

// The same, with standard output and standard error caught in strings.
RunResult runScriptText(std::string_view text, const RunOptions& options = {},
                        std::string_view name = "script");

}  // namespace host
