// The libFuzzer target, built three times: GM_FUZZ_MODE_native runs each
// input on the native build, GM_FUZZ_MODE_dos on the DOS image under the
// emulator, GM_FUZZ_MODE_diff on both, compared after every call. A finding
// prints the program and aborts, so that libFuzzer keeps the input. At exit
// the process prints how many entry calls it made; it also appends them, as
// it goes, to the file GMFUZZ_CALLS names, for summing over workers and forks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzz/program.h"
#include "fuzz/replay.h"

namespace {

#if defined(GM_FUZZ_MODE_native)
constexpr const char* kMode = "native";
constexpr bool kNative = true, kDos = false;
#elif defined(GM_FUZZ_MODE_dos)
constexpr const char* kMode = "dos";
constexpr bool kNative = false, kDos = true;
#elif defined(GM_FUZZ_MODE_diff)
constexpr const char* kMode = "diff";
constexpr bool kNative = true, kDos = true;
#else
#error "define GM_FUZZ_MODE_native, GM_FUZZ_MODE_dos or GM_FUZZ_MODE_diff"
#endif

// Edges between blocks of the image's 16-bit code, as libFuzzer's extra
// coverage counters: the emulated code is invisible to the compiler's own.
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t dosEdges[1 << 16];
std::uint32_t previousBlock = 0;

void onDosBlock(std::uint32_t linear) {
    std::uint8_t& c = dosEdges[(linear ^ previousBlock) & (sizeof dosEdges - 1)];
    if (c != 0xFF) ++c;
    previousBlock = linear >> 1;
}

std::unique_ptr<fuzz::HostPool> nativePool, dosPool;
std::uint64_t inputs = 0;

// The figures so far, and those already written to the GMFUZZ_CALLS file.
struct Counts {
    std::uint64_t inputs = 0, native = 0, dos = 0;
};
Counts reported;

Counts now() { return {inputs, nativePool ? nativePool->calls : 0, dosPool ? dosPool->calls : 0}; }

// Appends what was counted since the last line, one line MODE INPUTS NATIVE
// DOS: every so often and at exit, so that a process killed for a finding
// or a timeout loses little of its count. The lines add up.
void appendCounts() {
    const Counts c = now();
    const char* path = std::getenv("GMFUZZ_CALLS");
    if (!path || !*path || c.inputs == reported.inputs) return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %llu %llu %llu\n", kMode, static_cast<unsigned long long>(c.inputs - reported.inputs),
                     static_cast<unsigned long long>(c.native - reported.native),
                     static_cast<unsigned long long>(c.dos - reported.dos));
        std::fclose(f);
    }
    reported = c;
}

struct Report {
    ~Report() {
        if (!inputs) return;
        const Counts c = now();
        std::fprintf(stderr, "gmfuzz %s: %llu inputs, %llu entry calls on native, %llu on dos\n", kMode,
                     static_cast<unsigned long long>(c.inputs), static_cast<unsigned long long>(c.native),
                     static_cast<unsigned long long>(c.dos));
        appendCounts();
    }
} report;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Traced only when compared.
    if (kNative && !nativePool) nativePool = std::make_unique<fuzz::HostPool>("native", kDos);
    if (kDos && !dosPool) {
        dosPool = std::make_unique<fuzz::HostPool>("dos", kNative);
        dosPool->setBlockHook(onDosBlock);
    }
    const fuzz::Program program = fuzz::decode({data, size});
    ++inputs;
    previousBlock = 0;
    const fuzz::Outcome o = kNative && kDos ? fuzz::runDiff(*nativePool, *dosPool, program)
                                            : fuzz::runProgram(kNative ? *nativePool : *dosPool, program);
    const Counts c = now();
    if (c.native + c.dos - reported.native - reported.dos >= 50000) appendCounts();
    if (o.ok()) return 0;
    appendCounts();
    std::fprintf(stderr, "\ngmfuzz %s finding at step %zu: %s\nThe program:\n%s\n", kMode, o.step + 1,
                 o.error.c_str(), fuzz::describe(program).c_str());
    std::abort();
}
