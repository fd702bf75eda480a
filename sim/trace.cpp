/*
 * Formats the events oldest first as lowercase hex, ending each with a newline.
 */
#include "sim/trace.h"

#include <cstdio>

namespace sim {

std::string Trace::text() const {
    std::string out;
    // The longest line, "out ffff ff" with its newline and terminator, takes 13 bytes.
    char line[32];
    for (const TraceEvent& e : events_) {
        if (e.kind == TraceEvent::Port)
            std::snprintf(line, sizeof line, "out %03x %02x\n", unsigned(e.a), unsigned(e.b));
        else
            std::snprintf(line, sizeof line, "int %02x %02x\n", unsigned(e.a), unsigned(e.b));
        out += line;
    }
    return out;
}

}  // namespace sim
