// The benchmarks' starting point: a native host with the display open and
// the window on the device.
#pragma once

#include <memory>

#include "host/host.h"

namespace bench_support {

// A benchmark places its arguments once for every call it times.
inline host::HostConfig keptArguments() {
    host::HostConfig config;
    config.keepArguments = true;
    return config;
}

inline std::unique_ptr<host::Host> openHost() {
    auto h = std::make_unique<host::Host>(host::makeNativeBackend(), keptArguments());
    h->openDisplay(1);
    h->setWindow(0, 0, 719, 695);
    return h;
}

}  // namespace bench_support
