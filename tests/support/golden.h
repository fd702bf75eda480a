// Pinned checksums: what both back ends draw and answer, folded into one
// number per case and kept in tests/golden/FILE as lines "name checksum".
// A case with no stored value is written and fails once; GMDRV_RENEW_GOLDEN=1
// writes every value that changed (and fails for each). See tests/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"

namespace testing_support {

// FNV-1a, 32 bits, fed byte by byte; words low byte first.
class Checksum {
public:
    void byte(std::uint8_t b) { value_ = (value_ ^ b) * 16777619u; }
    void bytes(const std::uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) byte(p[i]);
    }
    void bytes(const std::vector<std::uint8_t>& v) { bytes(v.data(), v.size()); }
    void word(std::uint16_t w) {
        byte(std::uint8_t(w));
        byte(std::uint8_t(w >> 8));
    }
    // The text and a line end, so that "ab" "c" and "a" "bc" differ.
    void line(std::string_view text);
    // Every event: its kind, port or interrupt, value or function.
    void trace(const sim::Trace& t);
    // The whole display memory (both banks, 128 KB) and the WorkBuffer, or
    // a mark that there is none. Calls GetWorkBuffer.
    void screenAndWorkBuffer(host::Host& h);
    std::uint32_t value() const { return value_; }

private:
    std::uint32_t value_ = 2166136261u;
};

// One checksum per back end, by name.
using BackendSums = std::vector<std::pair<std::string, std::uint32_t>>;

// Expects every back end's checksum to be the same and equal to the value
// stored for name in tests/golden/file.
void expectGolden(const std::string& file, const std::string& name, const BackendSums& sums);

}  // namespace testing_support
