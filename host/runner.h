// Runs a call script against the driver: the whole script is checked first,
// with every output path; then the calls run in order, result lines to
// standard output, the driver's DOS text and any message to standard error,
// and the requested files are put in place after the last call.
#pragma once

#include <csignal>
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

// Files put in place after the last call; an empty path writes nothing. None
// is written unless the whole script ran (until then each is a temporary
// file beside its target). "-" stands for standard output (one path at
// most); the result lines then go to standard error. No output may name the
// script or another output's file.
struct OutputPaths {
    std::string png, pbm, vram, workbuf, trace;
    // A directory: the screen after every call that may change it, as
    // frame-0001.png, frame-0002.png, ... (as many digits as the last
    // number needs, four at least), with frames.txt naming each one's line
    // and entry; they replace the frames of an earlier run there.
    std::string frames;
};

inline constexpr std::string_view kStandardStream = "-";

// The screen after a call that may change it.
struct Frame {
    const Picture& screen;
    unsigned line;       // of the script
    std::string_view entry;
};

// A file the caller makes from the frames: checked and created with the
// others before the first call; frame is called with every frame and finish
// after the last call, each writing into the file it is given, which is put
// in place after a run that succeeded.
struct FrameOutput {
    std::string option;  // "--gif", for messages
    std::string path;    // or "-"
    std::function<void(const Frame&, OutputFile&)> frame;
    std::function<void(OutputFile&)> finish;
};

// A signal (Ctrl-C) that stops a run between two calls, so that its files
// are removed as after any failure: while holdingFiles is set, a signal
// handler records the signal here and returns in place of ending the
// program; the run stops before its next line and the caller ends the
// program with that signal. gmhost's handler works so.
struct Interruption {
    volatile std::sig_atomic_t signal = 0;
    volatile std::sig_atomic_t holdingFiles = 0;
};

struct RunOptions {
    OutputPaths outputs;
    BackendChoice backend = BackendChoice::Native;
    bool quiet = false;  // no result lines, no warnings
    // A warning (a plausibly wrong line) stops the run with exit status 2.
    bool strict = false;
    // After each call, "FILE:LINE: NAME: N x86 instructions" on standard
    // error: what the DOS image ran for it (the DOS back end only).
    bool countInstructions = false;
    // Called after each step of the script with the steps done and their
    // number (gmhost's progress on a terminal).
    std::function<void(std::size_t done, std::size_t total)> progress;
    // When set, receives the screen after the last call run (also when a
    // later line failed; empty when no call ran).
    Picture* screen = nullptr;
    // Files the caller makes from the frames (gmhost's --gif).
    std::vector<FrameOutput> frameOutputs;
    // When set, makes the back end in place of the choice above (nullptr and
    // the reason when it cannot).
    std::function<std::unique_ptr<Backend>(std::string& why)> makeBackend;
    Interruption* interruption = nullptr;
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
    std::string out;     // the result lines
    std::string err;     // warnings, messages and the driver's DOS text
    Picture screen;      // the screen after the last call run
};

// The same, with standard output and standard error caught in strings and
// the screen kept:
//   const host::RunResult r = host::runScriptText("OpenDisplay out 1 out\n"
//                                                 "SetWindow 0 0 719 695\nLine 0 0 719 695\n");
//   if (r.status == host::kExitOk) host::writeFile("line.png", host::encodePng(r.screen));
RunResult runScriptText(std::string_view text, const RunOptions& options = {},
                        std::string_view name = "script");

}  // namespace host
