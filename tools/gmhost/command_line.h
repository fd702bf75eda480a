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
    std::string error;            // Bad: what was wrong
};

Command parseCommandLine(const std::vector<std::string>& args);

// The usage texts of the whole tool, of `gmhost run` and of `gmhost entries`.
std::string toolUsage();
std::string runUsage();
std::string entriesUsage();
std::string versionText();

}  // namespace gmhost
