// Runs decoded fuzz programs on the back ends. A HostPool keeps one loaded
// host per setup and rewinds it to its state just after the load before
// each program, so that a program sees a fresh machine without the cost of
// a new emulator. runProgram() checks one back end for safety; runDiff()
// runs two in step and also wants them to agree after every call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/program.h"
#include "host/host.h"

namespace fuzz {

class HostPool {
public:
    // backend is "native" or "dos"; throws std::runtime_error when the back
    // end cannot be had (the DOS image not built).
    explicit HostPool(std::string backend, bool traced = false);
    ~HostPool();
    HostPool(const HostPool&) = delete;
    HostPool& operator=(const HostPool&) = delete;

    const std::string& backend() const { return backend_; }
    // Calls hook for every block of driver code run (the emulator only).
    void setBlockHook(void (*hook)(std::uint32_t));

    // The host for setup as it was right after the load; nullptr when the
    // host cannot lay out its memory so (a @dosfree that leaves no room).
    // Throws host::HostError when the load itself fails.
    host::Host* fresh(const Setup& setup);

    // The host fresh() gave last, as the program left it.
    host::Host* current() const { return current_; }

    // Entry calls made through this pool so far.
    std::uint64_t calls = 0;

private:
    struct Entry;
    std::string backend_;
    bool traced_;
    void (*blockHook_)(std::uint32_t) = nullptr;
    std::vector<std::unique_ptr<Entry>> entries_;
    unsigned clock_ = 0;
    host::Host* current_ = nullptr;
};

// What one program did on one back end: the error that stopped it (empty
// when it ran through) and the index of the step that stopped it.
struct Outcome {
    std::string error;
    std::size_t step = 0;
    bool ok() const { return error.empty(); }
};

// Called before (done false) and after (done true) each step on the host.
using StepObserver = std::function<void(std::size_t step, host::Host& host, bool done)>;

// Runs every step on one back end. Any host::HostError (a write outside the
// driver's memory, a broken calling convention, the wrong bytes removed, a
// runaway call) ends the run and is the outcome.
Outcome runProgram(HostPool& pool, const Program& program, const StepObserver& observe = {});

// Runs every step on both back ends, comparing after each call the results
// and the printed result line, the host buffers handed over, display memory,
// the adapter's registers, the trace, the DOS memory blocks and the text
// printed; at the end also the screen, the WorkBuffer and the driver's DOS
// blocks. The first error or difference is the outcome. record, when given,
// sees each host after each step, with the step's result line (empty for a
// host action), before its trace is cleared.
using StepRecorder = std::function<void(host::Host& host, const std::string& line)>;
Outcome runDiff(HostPool& a, HostPool& b, const Program& program, const StepRecorder& record = {});

}  // namespace fuzz
