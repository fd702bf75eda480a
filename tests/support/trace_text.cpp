/*
 * Splits the trace's text at newlines; a final newline adds no empty entry, and empty text gives
 * none.
 */
#include "tests/support/trace_text.h"

#include <sstream>

namespace testing_support {

std::vector<std::string> traceLines(const sim::Trace& t) {
    std::vector<std::string> lines;
    std::istringstream in(t.text());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace testing_support
