// Trace events as short strings, for comparing sequences in tests.
#pragma once

#include <string>
#include <vector>

#include "sim/trace.h"

namespace testing_support {

// "out 398 12", "int 21 48": the lines of the trace file.
std::vector<std::string> traceLines(const sim::Trace& t);

}  // namespace testing_support
