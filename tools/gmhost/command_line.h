// The command line of gmhost: what to run or show, or what was wrong with it.
#pragma once

#include <string>
#include <vector>

#include "host/runner.h"

namespace gmhost {

struct Command {
    enum class Kind { Run, Entries, Help, RunHelp, EntriesHelp, Version, Bad } kind = Kind::Bad;
    std::string script;  // Run: a path, or "-" for standard input
    host::RunOptions options;
    std::string gif;              // Run: the animated GIF to write, or ""
    std::vector<unsigned> slots;  // Entries: the entries asked for (all when empty)
    bool markdown = false;        // Entries: as the Markdown table of docs/entries.md
    unsigned gifDelay = 10;       // Run: hundredths of a second between the GIF's frames
    std::string error;            // Bad: what was wrong
    std::string helpFor;          // Bad: the command whose --help tells more ("": gmhost's own)
};

Command parseCommandLine(const std::vector<std::string>& args);

// The usage texts of the whole tool, of `gmhost run` and of `gmhost entries`.
std::string toolUsage();
std::string runUsage();
std::string entriesUsage();
std::string versionText();

}  // namespace gmhost
