// Runs a call script against the driver: one line at a time, result lines to
// standard output, the driver's DOS text and any message to standard error,
// and the requested files after the last call.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "host/backend.h"

namespace host {

inline constexpr int kExitOk = 0;         // the whole script ran
inline constexpr int kExitFailed = 1;     // the driver or the host failed
inline constexpr int kExitBadScript = 2;  // a bad script line or command line

enum class BackendChoice { Native, Dos };

// Files written after the last call; an empty path writes nothing. None is
// written unless the whole script ran.
struct OutputPaths {
    std::string png, pbm, vram, workbuf, trace;
};

struct RunOptions {
    OutputPaths outputs;
    BackendChoice backend = BackendChoice::Native;
    // When set, makes the back end in place of the choice above (nullptr and
    // the reason when it cannot).
    std::function<std::unique_ptr<Backend>(std::string& why)> makeBackend;
};

// Runs the script text; name stands for it in messages. Returns the exit status.
int runScript(std::string_view name, std::string_view text, const RunOptions& options,
              std::ostream& out, std::ostream& err);
// Reads the script from a file first (an unreadable one is a bad command line).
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
