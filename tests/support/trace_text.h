// Trace events as short strings, for comparing sequences in tests.
#pragma once

#include <string>
#include <vector>

#include "sim/trace.h"

namespace testing_support {

// "out 398 12", "int 21 48": the lines of the trace file.
std::vector<std::string> traceLines(const sim::Trace& t);

// Empties the trace and records from now on.
inline void traceFromNow(sim::Trace& t) {
    t.clear();
    t.enable(true);
}

}  // namespace testing_support
