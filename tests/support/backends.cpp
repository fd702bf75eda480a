/*
 * Turns back-end names into hosts: backendNames supplies the names a suite is instantiated with,
 * and makeHost builds a separate host from the name each time.
 */
#include "tests/support/backends.h"

#include <stdexcept>

namespace testing_support {

std::vector<std::string> backendNames() {
    std::vector<std::string> names{"native"};
    std::string why;
    // The back end made here is dropped at once; only whether it can be made matters.
    if (host::makeDosBackend(why)) names.push_back("dos");
    return names;
}

std::unique_ptr<host::Backend> makeBackend(const std::string& name) {
    // Any name other than native falls through to the DOS back end.
    if (name == "native") return host::makeNativeBackend();
    std::string why;
    auto backend = host::makeDosBackend(why);
    if (!backend) throw std::runtime_error(why);
    return backend;
}

std::unique_ptr<host::Host> makeHost(const std::string& backend, host::HostConfig config) {
    return std::make_unique<host::Host>(makeBackend(backend), config);
}

std::string backendTestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace testing_support
