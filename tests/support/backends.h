// Every test runs on each back end that this build has.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"

namespace testing_support {

// The back ends present in this build, by name.
std::vector<std::string> backendNames();

std::unique_ptr<host::Backend> makeBackend(const std::string& name);

// A fresh machine with the driver loaded, for one test.
std::unique_ptr<host::Host> makeHost(const std::string& backend, host::HostConfig config = {});

// A fixture whose tests run once per back end.
class OnEachBackend : public ::testing::TestWithParam<std::string> {
protected:
    std::unique_ptr<host::Host> fresh(host::HostConfig config = {}) { return makeHost(GetParam(), config); }
};

std::string backendTestName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace testing_support

#define GM_ON_EACH_BACKEND(Fixture)                                                               \
    INSTANTIATE_TEST_SUITE_P(Backends, Fixture,                                                  \
                             ::testing::ValuesIn(::testing_support::backendNames()),             \
                             ::testing_support::backendTestName)
