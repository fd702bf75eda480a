// Warnings for script lines that the driver takes but that are plausibly
// not what the script's author meant: a bitmap or point list shorter than
// the call reads, text the font does not show as written, a reversed
// window, drawing after a failed open. gmhost prints them on standard error
// with the line's number (--quiet hides them, --strict stops the run).
#pragma once

#include <string>
#include <vector>

#include "host/result_line.h"
#include "host/script.h"

namespace host {

class ScriptWarnings {
public:
    // The warnings for this call, which runs at line next; each is the
    // text after "FILE:LINE: warning: ".
    std::vector<std::string> before(const ScriptCall& call);
    // What the call at line left in its out cells (OpenDisplay's and
    // AllocTables' error byte).
    void after(const ScriptCall& call, unsigned line, const std::vector<OutValue>& outs);

private:
    unsigned failedOpenLine_ = 0;  // the line of an open whose error byte was not 0
    unsigned failedOpenError_ = 0;
    unsigned failedOpenSlot_ = 0;
};

}  // namespace host
