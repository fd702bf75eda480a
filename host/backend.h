// A back end runs the driver's code for the host: the native build of the
// core, or the DOS image under the emulator. Both work on the same simulated
// PC; only the way a far call is carried out differs.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/machine.h"

namespace host {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// The registers a far call starts from and ends with. The 386 registers
// that an entry keeps besides SI, DI, BP, DS and SS (FS, GS and the upper
// halves of ESI, EDI and EBP) exist only on a back end that runs x86 code;
// one that has none leaves them as they are.
struct Registers {
    u16 ax = 0, bx = 0, cx = 0, dx = 0;
    u16 si = 0, di = 0, bp = 0, sp = 0;
    u16 cs = 0, ip = 0, ds = 0, es = 0, ss = 0;
    u16 fs = 0, gs = 0;
    u16 siHigh = 0, diHigh = 0, bpHigh = 0;
};

// The driver image as a loader sees it: the load module, the offsets of the
// words in it that hold one of the driver's own segments (relative to the
// load segment), and the paragraphs of uninitialised data that follow it.
struct DriverImage {
    std::vector<u8> module;
    std::vector<u16> relocations;
    u16 extraParagraphs = 0;

    // Paragraphs the image takes once loaded, uninitialised data included.
    u16 paragraphs() const { return u16((module.size() + 15) / 16 + extraParagraphs); }
};

// The processors a DOS machine may have. The image needs a 386; on an
// older one its load entry tells the user and hands out entries that draw
// nothing.
enum class Processor : std::uint8_t { I8086, I286, I386 };

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual const DriverImage& image() const = 0;
    // Runs from regs.cs:regs.ip until the code far-returns to the address the
    // host pushed last. Returns an empty string, or what went wrong.
    virtual std::string farCall(sim::Machine& pc, Registers& regs) = 0;

    // Counts the instructions the driver executes, where the back end can
    // tell (the emulator does; the native build cannot, and reports 0).
    virtual void setCountingInstructions(bool) {}
    virtual std::uint64_t instructionsExecuted() const { return 0; }

    // Runs the driver as on that processor, where the back end can (the
    // emulator can; the native build reports false): every pushf stores
    // FLAGS' bits 12 to 15 as that processor would (an 8086 or 8088 all set,
    // a 286 in real mode all clear), and below the 386 a call fails at the
    // first instruction that an 8086 lacks.
    virtual bool setProcessor(Processor) { return false; }

    // What the back end keeps of the driver outside the machine's memory
    // (the native build's state record; nothing for the emulator), for a
    // host that returns to a saved point.
    virtual std::any saveState() const { return {}; }
    virtual void restoreState(const std::any&) {}

    // Calls hook with the linear address of every block of driver code the
    // back end runs, where it can tell (the emulator can; nullptr stops it).
    // For coverage of the image's own code.
    virtual void setBlockHook(void (*)(std::uint32_t)) {}
};

std::unique_ptr<Backend> makeNativeBackend();
// The DOS image under the emulator, from the image file at imagePath;
// nullptr, with the reason, when it cannot be had (unreadable, not an image).
std::unique_ptr<Backend> makeDosBackend(const std::string& imagePath, std::string& why);
// The same with the image GMDRV_DOS_IMAGE names, or else the first found of
// gmdrv.exe beside the running program, in ../share/gmdrv/ or ../lib/gmdrv/
// from it, and in the installed library's own prefix's share/gmdrv/.
std::unique_ptr<Backend> makeDosBackend(std::string& why);

}  // namespace host
