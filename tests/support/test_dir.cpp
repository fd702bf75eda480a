#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace testing_support {

std::filesystem::path testDir(const std::string& group) {
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = t ? std::string(t->test_suite_name()) + "." + t->name() : "outside-tests";
    std::replace(name.begin(), name.end(), '/', '_');
    // Per process: two runs of the suite at once (two build trees) never share a file.
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("gmdrv-" + std::to_string(getpid())) / group / name;
    std::filesystem::create_directories(dir);
    return dir;
}

std::string freshPath(const std::string& group, const std::string& name) {
    const std::filesystem::path p = testDir(group) / name;
    // A whole tree: an earlier process with the same id may have left one.
    std::filesystem::remove_all(p);
    return p.string();
}

}  // namespace testing_support
