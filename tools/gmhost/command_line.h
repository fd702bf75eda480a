// The command line of gmhost: what to run, or help, or what was wrong with it.
#pragma once

#include <string>
#include <vector>

#include "host/runner.h"

namespace gmhost {

struct Command {
    enum class Kind { Run, Help, RunHelp, Bad } kind = Kind::Bad;
    std::string script;
    host::RunOptions options;
    std::string error;  // for Bad: what was wrong
};

Command parseCommandLine(const std::vector<std::string>& args);

// The usage text of the whole tool, and of `gmhost run`.
std::string toolUsage();
std::string runUsage();

}  // namespace gmhost
