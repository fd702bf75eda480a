// The DOS back end: the driver's MZ image, run by the Unicorn emulator in
// 16-bit real mode directly on the simulated PC's memory. Port writes, the
// DOS and BIOS services and every memory write go through the Machine, as
// the native back end's do.
#include <dlfcn.h>
#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/backend.h"
#include "host/host.h"


namespace host {

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// A call that has not returned after this many instructions never will.
constexpr std::size_t kStepLimit = 50'000'000;

constexpr u32 kWindowBase = u32(sim::kWindowSegment) << 4;
constexpr u32 kWindowSize = 0x10000;
constexpr u32 kAboveWindow = kWindowBase + kWindowSize;
constexpr u32 kReturnAddress = sim::linear(kReturnSeg, 0);
// The driver's writes to its own state, in the pages of its code, make
// Unicorn translate that code again at every call, into a code buffer that it
// empties only when full, with every page of it (1 GB) kept. An engine made
// afresh after so many calls keeps a few megabytes of it.
constexpr unsigned kCallsPerEngine = 16384;

constexpr u64 kCarryFlag = 0x0001, kAlwaysOneFlag = 0x0002, kInterruptFlag = 0x0200, kDirectionFlag = 0x0400;
constexpr u8 kHlt = 0xF4, kPushf = 0x9C;

std::string hex(u64 v, int digits) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

std::string at(u16 cs, u16 ip) { return hex(cs, 4) + ":" + hex(ip, 4); }

u16 word(const std::vector<u8>& b, std::size_t at) { return u16(b[at] | (b[at + 1] << 8)); }

// ---- MZ executable -----------------------------------------------------------

// Reads an MZ executable into a load image: the load module, the relocation
// entries as offsets into it, and the minimum extra paragraphs. Returns what
// is wrong with the file, or an empty string.
std::string readMz(const std::vector<u8>& file, DriverImage& image) {
    constexpr std::size_t kHeaderBytes = 0x1C;
    if (file.size() < kHeaderBytes) return "is too short for an MZ header";
    if (!((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M')))
        return "has no MZ signature";
    const u16 lastPageBytes = word(file, 0x02), pages = word(file, 0x04), relocCount = word(file, 0x06),
              headerParas = word(file, 0x08), minExtra = word(file, 0x0A), ip = word(file, 0x14),
              cs = word(file, 0x16), relocTable = word(file, 0x18);
    if (pages == 0 || lastPageBytes >= 512) return "has an MZ header with an impossible image size";
    const std::size_t imageBytes = std::size_t(pages) * 512 - (lastPageBytes ? 512 - lastPageBytes : 0);
    const std::size_t headerBytes = std::size_t(headerParas) * 16;
    if (headerBytes < kHeaderBytes || headerBytes > imageBytes)
        return "has an MZ header of " + std::to_string(headerBytes) + " bytes in an image of " +
               std::to_string(imageBytes);
    if (imageBytes > file.size())
        return "is cut short: its header gives " + std::to_string(imageBytes) + " bytes, the file has " +
               std::to_string(file.size());
    if (std::size_t(relocTable) + 4 * std::size_t(relocCount) > headerBytes)
        return "has a relocation table outside its header";
    if (cs != 0 || ip != 0) return "starts at " + at(cs, ip) + ", not at 0000:0000";

    image.module.assign(file.begin() + std::ptrdiff_t(headerBytes), file.begin() + std::ptrdiff_t(imageBytes));
    image.relocations.clear();
    for (unsigned i = 0; i < relocCount; ++i) {
        const std::size_t entry = relocTable + 4 * std::size_t(i);
        const u32 where = u32(word(file, entry + 2)) * 16 + word(file, entry);
        if (where + 2 > image.module.size() || where > 0xFFFE)
            return "has relocation " + std::to_string(i) + " outside its load module (at " + hex(where, 5) + "h)";
        image.relocations.push_back(u16(where));
    }
    image.extraParagraphs = minExtra;
    return {};
}

// ---- The emulator --------------------------------------------------------------

// The prefixes an 8086 has: the ES, CS, SS and DS overrides, lock, repne, rep.
bool is8086Prefix(u8 b) {
    return b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0xF0 || b == 0xF2 || b == 0xF3;
}
// Where the opcode of the instruction at these bytes lies, past its 8086
// prefixes.
std::size_t opcodeAt(const u8* b, std::size_t n) {
    std::size_t i = 0;
    while (i < n && is8086Prefix(b[i])) ++i;
    return i;
}

// What an 8086 lacks of the instruction that starts at these bytes: the
// 386's prefixes and two-byte opcodes, and what the 186 and 286 added to the
// one-byte map. Empty for an instruction the 8086 has.
std::string beyond8086(const u8* b, std::size_t n) {
    const std::size_t i = opcodeAt(b, n);
    if (i == n) return {};
    const u8 op = b[i];
    switch (op) {
    case 0x64: case 0x65: return "an FS or GS prefix (" + hex(op, 2) + "h)";
    case 0x66: return "an operand-size prefix (66h)";
    case 0x67: return "an address-size prefix (67h)";
    case 0x0F: return "a two-byte opcode (0Fh " + (i + 1 < n ? hex(b[i + 1], 2) + "h" : std::string("..")) + ")";
    case 0x60: case 0x61: return "pusha or popa (" + hex(op, 2) + "h)";
    case 0x62: return "bound (62h)";
    case 0x63: return "arpl (63h)";
    case 0x68: case 0x6A: return "a push of an immediate (" + hex(op, 2) + "h)";
    case 0x69: case 0x6B: return "imul by an immediate (" + hex(op, 2) + "h)";
    case 0x6C: case 0x6D: case 0x6E: case 0x6F: return "ins or outs (" + hex(op, 2) + "h)";
    case 0xC0: case 0xC1: return "a shift by an immediate count (" + hex(op, 2) + "h)";
    case 0xC8: case 0xC9: return "enter or leave (" + hex(op, 2) + "h)";
    case 0xF1: return "the opcode F1h";
    default: return {};
    }
}

// The 32-bit registers behind Registers' 16-bit general ones, with what each
// upper half holds as a call begins: the caller's value where the entry
// must keep it (and it comes back), else a fixed one; never zero, so that
// an image relying on zero there fails.
struct WideRegister {
    int reg;
    u16 Registers::*field;
    u16 Registers::*upperField;  // nullptr: upper is what the half holds
    u16 upper;
};
constexpr WideRegister kWide[] = {
    {UC_X86_REG_EAX, &Registers::ax, nullptr, 0xDEAD},         {UC_X86_REG_EBX, &Registers::bx, nullptr, 0xBEEF},
    {UC_X86_REG_ECX, &Registers::cx, nullptr, 0xCAFE},         {UC_X86_REG_EDX, &Registers::dx, nullptr, 0xF00D},
    {UC_X86_REG_ESI, &Registers::si, &Registers::siHigh, 0},   {UC_X86_REG_EDI, &Registers::di, &Registers::diHigh, 0},
    {UC_X86_REG_EBP, &Registers::bp, &Registers::bpHigh, 0},   {UC_X86_REG_ESP, &Registers::sp, nullptr, 0xC0DE},
};
struct SegmentRegister {
    int reg;
    u16 Registers::*field;
};
constexpr SegmentRegister kSegments[] = {
    {UC_X86_REG_DS, &Registers::ds}, {UC_X86_REG_ES, &Registers::es}, {UC_X86_REG_SS, &Registers::ss},
    {UC_X86_REG_CS, &Registers::cs}, {UC_X86_REG_FS, &Registers::fs}, {UC_X86_REG_GS, &Registers::gs},
};

class DosBackend final : public Backend {
public:
    explicit DosBackend(DriverImage image) : image_(std::move(image)) {
        const char* profile = std::getenv("GMDRV_DOS_PROFILE");
        if (profile && *profile) {
            profilePath_ = profile;
            profile_.assign(0x10000, 0);
            counting_ = true;
        }
    }
    ~DosBackend() override {
        close();
        writeProfile();
    }
    DosBackend(const DosBackend&) = delete;
    DosBackend& operator=(const DosBackend&) = delete;

    const char* name() const override { return "dos"; }
    void setCountingInstructions(bool on) override { counting_ = on || !profile_.empty(); }
    u64 instructionsExecuted() const override { return executed_; }
    const DriverImage& image() const override { return image_; }
    void setBlockHook(void (*hook)(u32)) override { blockHook_ = hook; }
    bool setProcessor(Processor p) override {
        processor_ = p;
        return true;
    }

    std::string farCall(sim::Machine& pc, Registers& r) override {
        if (uc_ && pc_ != &pc) return "the emulator runs the driver on another machine";
        if (uc_ && calls_ == kCallsPerEngine) close();
        if (!uc_) {
            std::string why = open(pc);
            if (!why.empty()) return why;
        }
        ++calls_;
        failure_.clear();
        undo_.clear();
        if (counting_ != (codeHook_ != 0)) countInstructions(counting_);
        if ((blockHook_ != nullptr) != (blockHookId_ != 0)) watchBlocks();
        if ((processor_ != Processor::I386) != (olderHook_ != 0))
            switchHook(olderHook_, UC_HOOK_CODE, reinterpret_cast<void*>(&DosBackend::onOlderCode),
                       processor_ != Processor::I386);
        pushfPending_ = false;

        for (const WideRegister& w : kWide)
            put(w.reg, u64(w.upperField ? r.*w.upperField : w.upper) << 16 | (r.*w.field));
        for (const SegmentRegister& s : kSegments) put(s.reg, r.*s.field);
        put(UC_X86_REG_EFLAGS, kAlwaysOneFlag | (pc.interruptsEnabled() ? kInterruptFlag : 0) |
                                   (pc.directionDown() ? kDirectionFlag : 0));
        stackBase_ = sim::linear(r.ss, 0);
        imageBase_ = sim::linear(r.cs, 0);

        // Unicorn takes the start as a linear address and derives IP from
        // it and the CS just written; it stops before the instruction at the
        // linear return address.
        uc_err err = uc_emu_start(uc_, sim::linear(r.cs, r.ip), kReturnAddress, 0, kStepLimit);
        ran_ = true;

        // A forbidden write has happened by the time its hook stops the run:
        // put the bytes back, as the native back end never writes them.
        for (auto u = undo_.rbegin(); u != undo_.rend(); ++u) pc.poke8(u->address, u->value);

        for (const WideRegister& w : kWide) {
            const u64 v = get(w.reg);
            r.*w.field = u16(v);
            if (w.upperField) r.*w.upperField = u16(v >> 16);
        }
        for (const SegmentRegister& s : kSegments) r.*s.field = u16(get(s.reg));
        const u64 eip = get(UC_X86_REG_EIP);
        r.ip = u16(eip);
        const u64 flags = get(UC_X86_REG_EFLAGS);
        pc.setInterruptsEnabled(flags & kInterruptFlag);
        pc.setDirectionDown(flags & kDirectionFlag);

        if (!failure_.empty()) return failure_;
        if (err == UC_ERR_INSN_INVALID) return "invalid instruction at " + at(r.cs, r.ip);
        if (err != UC_ERR_OK) return std::string("the emulator stopped: ") + uc_strerror(err) + " at " + at(r.cs, r.ip);
        if (sim::linear(r.cs, r.ip) == kReturnAddress || pc.guard().violated() || pc.readGuard().violated()) return {};
        // Neither returned nor stopped by a hook: a HLT, or the step limit.
        // After the instruction count runs out, Unicorn's EIP holds the
        // linear address of the next instruction, not its offset.
        if (eip <= 0xFFFF && pc.read8(sim::linear(r.cs, u16(eip - 1))) == kHlt)
            return "halted at " + at(r.cs, u16(eip - 1));
        r.ip = u16(eip - (u32(r.cs) << 4));
        return "stopped after " + std::to_string(kStepLimit) + " instructions at " + at(r.cs, r.ip);
    }

private:
    struct Undo {
        u32 address;
        u8 value;
    };

    void put(int reg, u64 value) { uc_reg_write(uc_, reg, &value); }
    u64 get(int reg) {
        u64 value = 0;
        uc_reg_read(uc_, reg, &value);
        return value;
    }

    // Adds or removes a hook that code must call as it runs. Code translated
    // before the hook was added would not call it: flush it, once any code
    // has run (the flush writes the whole translation cache, about 1 GB).
    void switchHook(uc_hook& id, int type, void* callback, bool on) {
        if (ran_) uc_ctl_flush_tlb(uc_);
        if (on) {
            uc_hook_add(uc_, &id, type, callback, this, 1, 0);
        } else {
            uc_hook_del(uc_, id);
            id = 0;
        }
    }
    // A hook on every instruction: slow, so only while counting.
    void countInstructions(bool on) {
        switchHook(codeHook_, UC_HOOK_CODE, reinterpret_cast<void*>(&DosBackend::onCode), on);
    }
    static void onCode(uc_engine*, u64 address, u32, void* self) {
        auto* b = static_cast<DosBackend*>(self);
        ++b->executed_;
        if (b->profile_.empty()) return;
        const u64 offset = address - b->imageBase_;
        if (offset < b->profile_.size()) ++b->profile_[offset];
    }

    // GMDRV_DOS_PROFILE names a file that receives, when the back end goes,
    // the instructions executed at each offset of the driver's segment: one
    // "offset count" line (hexadecimal, decimal) for each that ran.
    // tools/dos_profile.py sums them by routine.
    void writeProfile() const {
        if (profile_.empty()) return;
        std::FILE* out = std::fopen(profilePath_.c_str(), "w");
        if (!out) {
            std::fprintf(stderr, "gmdrv: GMDRV_DOS_PROFILE: cannot write %s\n", profilePath_.c_str());
            return;
        }
        for (std::size_t i = 0; i < profile_.size(); ++i)
            if (profile_[i]) std::fprintf(out, "%04zX %llu\n", i, static_cast<unsigned long long>(profile_[i]));
        std::fclose(out);
    }

    void watchBlocks() {
        switchHook(blockHookId_, UC_HOOK_BLOCK, reinterpret_cast<void*>(&DosBackend::onBlock), blockHook_ != nullptr);
    }
    static void onBlock(uc_engine*, u64 address, u32, void* self) {
        if (auto hook = static_cast<DosBackend*>(self)->blockHook_) hook(u32(address));
    }

    // Each instruction, on a processor older than the 386: the FLAGS word
    // that the pushf before it stored is made that processor's, and an
    // instruction the 8086 lacks fails the call before it runs.
    static void onOlderCode(uc_engine*, u64 address, u32 size, void* self) {
        auto* b = static_cast<DosBackend*>(self);
        sim::Machine& pc = *b->pc_;
        if (b->pushfPending_) {
            const u32 top = sim::linear(u16(b->get(UC_X86_REG_SS)), u16(b->get(UC_X86_REG_SP)));
            const u16 flags = pc.read16(top);
            pc.poke16(top, b->processor_ == Processor::I8086 ? u16(flags | 0xF000) : u16(flags & 0x0FFF));
            b->pushfPending_ = false;
        }
        u8 bytes[16];
        const std::size_t n = std::min<std::size_t>(size, sizeof bytes);
        for (std::size_t i = 0; i < n; ++i) bytes[i] = pc.read8(u32(address + i));
        const std::string lacking = beyond8086(bytes, n);
        if (!lacking.empty()) {
            const u16 cs = u16(b->get(UC_X86_REG_CS));
            b->fail("the driver ran " + lacking + ", which an 8086 lacks, at " + at(cs, u16(address - (u32(cs) << 4))));
            return;
        }
        const std::size_t op = opcodeAt(bytes, n);
        b->pushfPending_ = op < n && bytes[op] == kPushf;
    }

    // Brings the machine's interrupt flag up to the emulator's: a cli or sti
    // is seen at the next port write, service call or memory write.
    void syncInterruptFlag() {
        const bool on = get(UC_X86_REG_EFLAGS) & kInterruptFlag;
        if (on != pc_->interruptsEnabled()) pc_->setInterruptsEnabled(on);
    }

    // Remembers the first reason the call fails and stops the run.
    void fail(std::string why) {
        if (failure_.empty()) failure_ = std::move(why);
        uc_emu_stop(uc_);
    }

    // Creates the engine on the machine's memory, with the hooks. This happens
    // at the first call, when the host has loaded the image: Unicorn does not
    // see the host's own writes to code it has translated already.
    std::string open(sim::Machine& pc) {
        uc_err err = uc_open(UC_ARCH_X86, UC_MODE_16, &uc_);
        if (err != UC_ERR_OK) {
            uc_ = nullptr;
            return std::string("the emulator cannot start: ") + uc_strerror(err);
        }
        pc_ = &pc;
        u8* ram = pc.ram();
        if (uc_mem_map_ptr(uc_, 0, kWindowBase, UC_PROT_ALL, ram) != UC_ERR_OK ||
            uc_mmio_map(uc_, kWindowBase, kWindowSize, &DosBackend::onWindowRead, this, &DosBackend::onWindowWrite,
                        this) != UC_ERR_OK ||
            uc_mem_map_ptr(uc_, kAboveWindow, sim::kMemorySize - kAboveWindow, UC_PROT_ALL, ram + kAboveWindow) !=
                UC_ERR_OK) {
            uc_close(uc_);
            uc_ = nullptr;
            return "the emulator cannot map the machine's memory";
        }
        uc_hook h;
        uc_hook_add(uc_, &h, UC_HOOK_INSN, reinterpret_cast<void*>(&DosBackend::onOut), this, 1, 0, UC_X86_INS_OUT);
        uc_hook_add(uc_, &h, UC_HOOK_INSN, reinterpret_cast<void*>(&DosBackend::onIn), this, 1, 0, UC_X86_INS_IN);
        uc_hook_add(uc_, &h, UC_HOOK_INTR, reinterpret_cast<void*>(&DosBackend::onInterrupt), this, 1, 0);
        uc_hook_add(uc_, &h, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(&DosBackend::onWrite), this, 1, 0);
        // The read guard's hook runs after each read: one before it
        // (UC_HOOK_MEM_READ) makes this Unicorn lose the offset of a far
        // return in 16-bit code. A read outside stops the run all the same.
        uc_hook_add(uc_, &h, UC_HOOK_MEM_READ_AFTER, reinterpret_cast<void*>(&DosBackend::onRead), this, 1, 0);
        uc_hook_add(uc_, &h, UC_HOOK_MEM_UNMAPPED, reinterpret_cast<void*>(&DosBackend::onUnmapped), this, 1, 0);
        return {};
    }

    // The engine goes with its translations and hooks; the machine's memory
    // and the driver in it stay.
    void close() {
        if (uc_) uc_close(uc_);
        uc_ = nullptr;
        codeHook_ = blockHookId_ = 0;
        calls_ = 0;
    }

    // A000h..AFFFFh is device memory: each access goes to the bank the
    // adapter's window shows at that moment, so a bank switch costs nothing.
    // (Remapping host memory there flushes the emulator's caches, some 25 us
    // a switch, and the driver switches banks every other row.)
    static u64 onWindowRead(uc_engine*, u64 offset, unsigned size, void* self) {
        const u8* w = static_cast<DosBackend*>(self)->pc_->adapter().window();
        u64 value = 0;
        for (unsigned i = 0; i < size && offset + i < kWindowSize; ++i) value |= u64(w[offset + i]) << (8 * i);
        return value;
    }

    static void onWindowWrite(uc_engine*, u64 offset, unsigned size, u64 value, void* self) {
        u8* w = static_cast<DosBackend*>(self)->pc_->adapter().window();
        for (unsigned i = 0; i < size && offset + i < kWindowSize; ++i) w[offset + i] = u8(value >> (8 * i));
    }

    static void onOut(uc_engine*, u32 port, int size, u32 value, void* self) {
        auto* b = static_cast<DosBackend*>(self);
        if (size != 1) {
            b->fail(std::string("the driver wrote a ") + (size == 2 ? "word" : "doubleword") + " to port " +
                    hex(port, 3) + "h");
            return;
        }
        b->syncInterruptFlag();
        b->pc_->portOut(u16(port), u8(value));
    }

    static u32 onIn(uc_engine*, u32 port, int, void* self) {
        static_cast<DosBackend*>(self)->fail("the driver read port " + hex(port, 3) + "h");
        return 0xFFFFFFFF;
    }

    static void onInterrupt(uc_engine*, u32 number, void* self) {
        auto* b = static_cast<DosBackend*>(self);
        if (number == 0x21 || number == 0x10) {
            b->service(number);
            return;
        }
        b->fail("interrupt " + hex(number, 2) + "h has no service here (at " +
                at(u16(b->get(UC_X86_REG_CS)), u16(b->get(UC_X86_REG_EIP))) + ")");
    }

    // A DOS or BIOS call: the service reads and writes AX, BX, CX, DX, DS,
    // ES and the carry flag.
    void service(u32 number) {
        const u64 flags = get(UC_X86_REG_EFLAGS);
        sim::ServiceRegs s;
        s.ax = u16(get(UC_X86_REG_AX));
        s.bx = u16(get(UC_X86_REG_BX));
        s.cx = u16(get(UC_X86_REG_CX));
        s.dx = u16(get(UC_X86_REG_DX));
        s.ds = u16(get(UC_X86_REG_DS));
        s.es = u16(get(UC_X86_REG_ES));
        s.carry = flags & kCarryFlag;
        syncInterruptFlag();
        if (number == 0x21)
            pc_->int21(s);
        else
            pc_->int10(s);
        put(UC_X86_REG_AX, s.ax);
        put(UC_X86_REG_BX, s.bx);
        put(UC_X86_REG_CX, s.cx);
        put(UC_X86_REG_DX, s.dx);
        put(UC_X86_REG_DS, s.ds);
        put(UC_X86_REG_ES, s.es);
        put(UC_X86_REG_EFLAGS, s.carry ? flags | kCarryFlag : flags & ~kCarryFlag);
    }

    static void onWrite(uc_engine*, uc_mem_type, u64 address, int size, int64_t, void* self) {
        auto* b = static_cast<DosBackend*>(self);
        sim::Machine& pc = *b->pc_;
        b->syncInterruptFlag();
        if (!pc.interruptsEnabled() && address - b->stackBase_ >= 0x10000) ++pc.interruptRecord().stores;
        for (u64 a = address; a < address + u64(size) && a < sim::kMemorySize; ++a) {
            if (pc.mayWrite(u32(a))) continue;
            b->undo_.push_back({u32(a), pc.read8(u32(a))});
            pc.guard().record(u32(a));
            uc_emu_stop(b->uc_);
        }
    }

    static void onRead(uc_engine*, uc_mem_type, u64 address, int size, int64_t, void* self) {
        auto* b = static_cast<DosBackend*>(self);
        sim::Machine& pc = *b->pc_;
        for (u64 a = address; a < address + u64(size) && a < sim::kMemorySize; ++a) {
            if (pc.mayRead(u32(a))) continue;
            pc.readGuard().record(u32(a));
            uc_emu_stop(b->uc_);
            return;
        }
    }

    static bool onUnmapped(uc_engine*, uc_mem_type type, u64 address, int, int64_t, void* self) {
        const char* what = type == UC_MEM_WRITE_UNMAPPED ? "write" : type == UC_MEM_FETCH_UNMAPPED ? "fetch" : "read";
        static_cast<DosBackend*>(self)->fail(std::string("unmapped ") + what + " at " + hex(address, 5) + "h");
        return false;
    }

    DriverImage image_;
    uc_engine* uc_ = nullptr;
    sim::Machine* pc_ = nullptr;
    std::string failure_;
    std::vector<Undo> undo_;
    bool counting_ = false;
    uc_hook codeHook_ = 0;
    void (*blockHook_)(u32) = nullptr;
    uc_hook blockHookId_ = 0;
    Processor processor_ = Processor::I386;
    uc_hook olderHook_ = 0;
    bool pushfPending_ = false;  // the last instruction was a pushf
    bool ran_ = false;           // code has run, and may be translated
    u64 executed_ = 0;
    unsigned calls_ = 0;
    u32 stackBase_ = 0;  // the caller's stack segment, as linear address
    u32 imageBase_ = 0;  // the driver's segment, as linear address
    std::string profilePath_;
    std::vector<u64> profile_;  // instructions a segment offset, while profiling
};

// Whether the build tree this library was built in (its programs: gmhost,
// the tests) is still there; an installed program's is usually gone.
bool inBuildTree() {
#ifdef GM_DOS_IMAGE_DEFAULT
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(GM_DOS_IMAGE_DEFAULT).parent_path(), error);
#else
    return false;
#endif
}

// Where the image is looked for when GMDRV_DOS_IMAGE names none, first to
// last: beside the running program, in ../share/gmdrv and ../lib/gmdrv from
// it (an installed gmhost, and programs installed beside it); for the
// installed shared library, in its own prefix's share/gmdrv, wherever the
// prefix now lies; for the library of a build tree, in that tree.
std::vector<std::string> imagePlaces() {
    namespace fs = std::filesystem;
    std::vector<std::string> places;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path dir = program.parent_path();
        places.push_back((dir / "gmdrv.exe").string());
        places.push_back((dir.parent_path() / "share" / "gmdrv" / "gmdrv.exe").string());
        places.push_back((dir.parent_path() / "lib" / "gmdrv" / "gmdrv.exe").string());
    }
#ifdef GM_DOS_IMAGE_FROM_LIBRARY
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&imagePlaces), &info) && info.dli_fname) {
        const fs::path library = fs::weakly_canonical(info.dli_fname, error);
        if (!error)
            places.push_back((library.parent_path() / GM_DOS_IMAGE_FROM_LIBRARY).lexically_normal().string());
    }
#endif
#ifdef GM_DOS_IMAGE_DEFAULT
    if (inBuildTree()) places.push_back(GM_DOS_IMAGE_DEFAULT);
#endif
    return places;
}

// What to do when no image was found: build it in the build tree, install
// again elsewhere.
const char* noImageHint() {
    return inBuildTree() ? "build it (make, or cmake --build BUILD --target dos_image)" : "install gmdrv again";
}

}  // namespace

std::unique_ptr<Backend> makeDosBackend(const std::string& imagePath, std::string& why) {
    std::ifstream in(imagePath, std::ios::binary);
    if (!in) {
        why = imagePath + " cannot be read";
        return nullptr;
    }
    const std::vector<u8> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DriverImage image;
    std::string bad = readMz(file, image);
    if (!bad.empty()) {
        why = imagePath + " " + bad;
        return nullptr;
    }
    return std::make_unique<DosBackend>(std::move(image));
}

std::unique_ptr<Backend> makeDosBackend(std::string& why) {
    const char* named = std::getenv("GMDRV_DOS_IMAGE");
    if (named && *named) {
        std::error_code error;
        if (!std::filesystem::exists(named, error)) {
            why = std::string(named) + " not found (GMDRV_DOS_IMAGE names it): name an image there, or unset it";
            return nullptr;
        }
        return makeDosBackend(std::string(named), why);
    }
    const std::vector<std::string> places = imagePlaces();
    for (const std::string& place : places) {
        std::error_code error;
        if (std::filesystem::is_regular_file(place, error)) return makeDosBackend(place, why);
    }
    why = "the DOS image is not at " + places.front();
    for (std::size_t i = 1; i < places.size(); ++i)
        why += (i + 1 < places.size() ? ", " : " or ") + places[i];
    why += std::string(": ") + noImageHint() + ", or name an image in GMDRV_DOS_IMAGE";
    return nullptr;
}

}  // namespace host
