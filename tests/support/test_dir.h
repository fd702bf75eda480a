// A scratch directory of the running test's own, so that tests may run side by side.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// TempDir/GROUP/SUITE.TEST, made when missing.
std::filesystem::path testDir(const std::string& group);

// A path in testDir(group) with nothing there yet.
std::string freshPath(const std::string& group, const std::string& name);

}  // namespace testing_support
