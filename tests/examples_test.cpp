// Every example script is a regression case: its screen must match the PBM
// checked in beside it, on every back end, and all back ends must give the
// same output, display memory, WorkBuffer and trace; a checksum of those
// (tests/golden/examples.txt) pins them.
//
// A missing reference is written and the test fails: look at the picture
// and commit it. A mismatch writes NAME-ACTUAL.pbm beside the reference.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <gtest/gtest.h>

#include "host/runner.h"
#include "tests/support/backends.h"
#include "tests/support/golden.h"
#include "tests/support/test_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> exampleNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(GM_SOURCE_DIR) / "examples"))
        if (e.path().extension() == ".calls") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What one run of a script leaves.
struct Outputs {
    int status = 0;
    std::string out, err, pbm, vram, workbuf, trace;
};

Outputs run(const std::string& name, const std::string& backend) {
    const fs::path script = fs::path(GM_SOURCE_DIR) / "examples" / (name + ".calls");
    host::RunOptions options;
    options.backend = backend == "dos" ? host::BackendChoice::Dos : host::BackendChoice::Native;
    const std::string group = "examples-" + backend + "-" + name;
    options.outputs.pbm = testing_support::freshPath(group, "screen.pbm");
    options.outputs.vram = testing_support::freshPath(group, "vram.bin");
    options.outputs.trace = testing_support::freshPath(group, "trace.txt");
    std::ostringstream out, err;
    Outputs o;
    o.status = host::runScriptFile(script.string(), options, out, err);
    o.out = out.str();
    o.err = err.str();
    o.pbm = slurp(options.outputs.pbm);
    o.vram = slurp(options.outputs.vram);
    o.trace = slurp(options.outputs.trace);
    // The WorkBuffer where the script leaves one.
    options.outputs = {};
    options.outputs.workbuf = testing_support::freshPath(group, "workbuf.bin");
    std::ostringstream out2, err2;
    if (host::runScriptFile(script.string(), options, out2, err2) == host::kExitOk) o.workbuf = slurp(options.outputs.workbuf);
    return o;
}

// The load line names the image's own size and table offset, which differ
// between the builds; everything else must be the same.
std::string withoutLoadFigures(const std::string& out) {
    return std::regex_replace(out, std::regex("LoadEntry ax=\\d+ (interface=\\d+) table=\\d+:\\d+"),
                              "LoadEntry $1");
}

// The trace's events without the host's "# LINE NAME" marker lines.
std::string eventsOnly(const std::string& trace) {
    std::string out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with('#')) out.append(line).append("\n");
    return out;
}

class Examples : public ::testing::TestWithParam<std::string> {};

TEST_P(Examples, MatchTheirPictureOnEveryBackEnd) {
    const std::string name = GetParam();
    const fs::path reference = fs::path(GM_SOURCE_DIR) / "examples" / (name + ".pbm");
    std::vector<std::pair<std::string, Outputs>> runs;
    for (const std::string& backend : testing_support::backendNames()) {
        SCOPED_TRACE(backend);
        Outputs o = run(name, backend);
        ASSERT_EQ(o.status, 0) << o.err;
        if (!fs::exists(reference)) {
            std::ofstream(reference, std::ios::binary) << o.pbm;
            ADD_FAILURE() << "no reference picture: wrote " << reference << "; check it and commit it";
        } else if (slurp(reference) != o.pbm) {
            const fs::path actual = fs::path(GM_SOURCE_DIR) / "examples" / (name + "-ACTUAL.pbm");
            std::ofstream(actual, std::ios::binary) << o.pbm;
            ADD_FAILURE() << "the screen differs from " << reference << "; see " << actual;
        }
        runs.emplace_back(backend, std::move(o));
    }
    testing_support::BackendSums sums;
    for (const auto& [backend, o] : runs) {
        testing_support::Checksum sum;
        sum.line(withoutLoadFigures(o.out));  // the result lines; the host's own warnings are not pinned
        sum.line(o.vram);
        sum.line(o.workbuf);
        sum.line(eventsOnly(o.trace));
        sums.emplace_back(backend, sum.value());
    }
    testing_support::expectGolden("examples.txt", name, sums);
    for (std::size_t i = 1; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[0].first + " against " + runs[i].first);
        const Outputs& a = runs[0].second;
        const Outputs& b = runs[i].second;
        EXPECT_EQ(withoutLoadFigures(a.out), withoutLoadFigures(b.out));
        EXPECT_EQ(a.err, b.err);
        EXPECT_TRUE(a.vram == b.vram) << "display memory differs";
        EXPECT_TRUE(a.workbuf == b.workbuf) << "WorkBuffer differs";
        EXPECT_TRUE(a.trace == b.trace) << "trace differs";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Examples, ::testing::ValuesIn(exampleNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
