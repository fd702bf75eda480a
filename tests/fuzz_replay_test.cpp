// Every fuzz input kept in the tree is a regression case: the seed corpus
// (fuzz/corpus, the examples as inputs) and every past finding
// (fuzz/findings) run on both back ends with the differential target's
// checks: no write outside the driver's memory, no broken calling
// convention, no runaway call, and the same results, host buffers, display
// memory, trace and driver memory on both. A checksum of each back end's
// result lines, trace, display memory and WorkBuffer is pinned in
// tests/golden/fuzz_corpus.txt. See docs/fuzzing.md.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "fuzz/program.h"
#include "fuzz/replay.h"
#include "tests/support/backends.h"
#include "tests/support/golden.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> inputNames() {
    std::vector<std::string> names;
    for (const char* dir : {"corpus", "findings"}) {
        const fs::path folder = fs::path(GM_SOURCE_DIR) / "fuzz" / dir;
        if (!fs::exists(folder)) continue;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file() && e.path().extension() != ".md")
                names.push_back(std::string(dir) + "/" + e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// One pool per back end for the whole suite: hosts are rewound, not remade.
// A build without the DOS image compares the native build with itself.
fuzz::HostPool& pool(const std::string& backend, int copy = 0) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<fuzz::HostPool>> pools;
    auto& p = pools[{backend, copy}];
    if (!p) p = std::make_unique<fuzz::HostPool>(backend, true);
    return *p;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, StaysSafeAndAgreesOnBothBackEnds) {
    const fs::path path = fs::path(GM_SOURCE_DIR) / "fuzz" / GetParam();
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << path;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const fuzz::Program program = fuzz::decode({reinterpret_cast<const fuzz::u8*>(bytes.data()), bytes.size()});
    const auto names = testing_support::backendNames();
    fuzz::HostPool& a = pool("native");
    fuzz::HostPool& b = names.size() > 1 ? pool("dos") : pool("native", 1);
    testing_support::Checksum sa, sb;
    bool ran = false;
    const fuzz::Outcome o = fuzz::runDiff(a, b, program, [&](host::Host& h, const std::string& line) {
        ran = true;
        testing_support::Checksum& sum = &h == a.current() ? sa : sb;
        sum.line(line);
        sum.trace(h.pc().trace());
    });
    ASSERT_TRUE(o.ok()) << path.string() << ": step " << o.step + 1 << ": " << o.error
                        << "\nrerun with: gmfuzz replay " << path.string() << "\nThe program:\n"
                        << fuzz::describe(program);
    if (!ran) return;  // no steps, or a setup the host cannot lay out
    sa.screenAndWorkBuffer(*a.current());
    sb.screenAndWorkBuffer(*b.current());
    testing_support::expectGolden("fuzz_corpus.txt", GetParam(),
                                  {{a.backend(), sa.value()}, {b.backend(), sb.value()}});
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, ::testing::ValuesIn(inputNames()), testName);

}  // namespace
