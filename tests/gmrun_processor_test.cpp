// gmrun.exe's first instructions on a processor older than the 386: the
// emulator (itself a later processor) answers the FLAGS test as an 8086 or
// a 286 does, and gmrun must print its notice through DOS function 09h and
// exit with status 1, having run no instruction that an 8086 lacks. On a
// 386 the same start goes on to shrink its memory block.
#include <unicorn/unicorn.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/files.h"

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

constexpr u16 kPsp = 0x1000, kLoadSeg = kPsp + 0x10;
constexpr u16 kFlagsHigh = 0xF000;  // bits 12-15: what tells the three apart

enum class Cpu { I8086, I286, I386 };

struct Start {
    const char* name;
    Cpu cpu;
    const char* printed;  // through function 09h
    int exitStatus;       // -1: no exit, the run stopped at the first other service
    u16 firstOther;       // that service's AH
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }

// What the 8086 lacks, as the first opcode byte of an instruction after its
// prefixes of the 8086: the 0Fh escape, the FS, GS, operand- and
// address-size prefixes, the 186's and 286's additions (PUSHA, POPA, BOUND,
// ARPL, PUSH and IMUL with immediates, INS, OUTS, shifts by an immediate,
// ENTER, LEAVE), and moves to or from a segment register past DS.
std::string lacking8086(const u8* b, unsigned size) {
    unsigned i = 0;
    while (i < size && (b[i] == 0x26 || b[i] == 0x2E || b[i] == 0x36 || b[i] == 0x3E || b[i] == 0xF0 ||
                        b[i] == 0xF2 || b[i] == 0xF3))
        ++i;
    if (i == size) return {};
    const u8 op = b[i];
    const bool lacking = op == 0x0F || (op >= 0x60 && op <= 0x6F) || op == 0xC0 || op == 0xC1 || op == 0xC8 ||
                         op == 0xC9 || ((op == 0x8C || op == 0x8E) && i + 1 < size && (b[i + 1] >> 3 & 7) > 3);
    if (!lacking) return {};
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", op);
    return text;
}

struct Emulation {
    Cpu cpu = Cpu::I386;
    bool pushfDone = false;  // the last instruction was PUSHF: its word is answered for the processor
    std::string printed, lacking;
    int exitStatus = -1;
    u16 firstOther = 0;
};

u16 reg16(uc_engine* uc, int reg) {
    u16 v = 0;
    uc_reg_read(uc, reg, &v);
    return v;
}

void onCode(uc_engine* uc, std::uint64_t address, u32 size, void* user) {
    auto& e = *static_cast<Emulation*>(user);
    if (e.pushfDone && e.cpu != Cpu::I386) {
        const u32 at = u32(reg16(uc, UC_X86_REG_SS)) * 16 + reg16(uc, UC_X86_REG_SP);
        u16 flags = 0;
        uc_mem_read(uc, at, &flags, 2);
        // An 8086 keeps bits 12-15 set, a 286 in real mode keeps them clear.
        flags = e.cpu == Cpu::I8086 ? u16(flags | kFlagsHigh) : u16(flags & ~kFlagsHigh);
        uc_mem_write(uc, at, &flags, 2);
    }
    u8 bytes[16] = {};
    uc_mem_read(uc, address, bytes, size < sizeof bytes ? size : sizeof bytes);
    e.pushfDone = bytes[0] == 0x9C;
    const std::string lacking = lacking8086(bytes, size);
    if (!lacking.empty() && e.lacking.empty() && e.cpu != Cpu::I386) {
        char where[48];
        std::snprintf(where, sizeof where, "opcode %s at linear %05X", lacking.c_str(), unsigned(address));
        e.lacking = where;
    }
}

void onInterrupt(uc_engine* uc, u32 number, void* user) {
    auto& e = *static_cast<Emulation*>(user);
    const u16 ax = reg16(uc, UC_X86_REG_AX);
    if (number == 0x21 && ax >> 8 == 0x09) {
        u32 at = u32(reg16(uc, UC_X86_REG_DS)) * 16 + reg16(uc, UC_X86_REG_DX);
        for (char c; uc_mem_read(uc, at++, &c, 1) == UC_ERR_OK && c != '$' && e.printed.size() < 200;) e.printed += c;
        return;
    }
    if (number == 0x21 && ax >> 8 == 0x4C) e.exitStatus = ax & 0xFF;
    else e.firstOther = u16(number << 8 | ax >> 8);
    uc_emu_stop(uc);
}

const Start kStarts[] = {
    {"an_8086", Cpu::I8086, "gmrun: GMDRV.EXE needs a 386 or later\r\n", 1, 0},
    {"a_286", Cpu::I286, "gmrun: GMDRV.EXE needs a 386 or later\r\n", 1, 0},
    {"a_386", Cpu::I386, "", -1, 0x214A},  // INT 21h function 4Ah: its own block shrunk
};

class GmrunStart : public ::testing::TestWithParam<Start> {};

TEST_P(GmrunStart, RefusesAProcessorOlderThanThe386) {
    const Start& s = GetParam();
    const std::string exe = host::readFile(GM_GMRUN_EXE);
    ASSERT_GT(exe.size(), 0x20u);
    auto word = [&](unsigned at) { return u16(u8(exe[at]) | u8(exe[at + 1]) << 8); };
    ASSERT_EQ(word(0), 0x5A4D);
    const u32 headerBytes = u32(word(8)) * 16;
    const u32 fileBytes = u32(word(4)) * 512 - (word(2) ? 512 - word(2) : 0);
    ASSERT_LE(fileBytes, exe.size());

    uc_engine* uc = nullptr;
    ASSERT_EQ(uc_open(UC_ARCH_X86, UC_MODE_16, &uc), UC_ERR_OK);
    ASSERT_EQ(uc_mem_map(uc, 0, 0x100000, UC_PROT_ALL), UC_ERR_OK);
    const u8 int20[2] = {0xCD, 0x20};  // the PSP's INT 20h and its command tail, a valid command
    const char tail[] = "\x12 GMDRV.EXE RUN.CAL\r";
    uc_mem_write(uc, u32(kPsp) * 16, int20, sizeof int20);
    uc_mem_write(uc, u32(kPsp) * 16 + 0x80, tail, sizeof tail - 1);
    uc_mem_write(uc, u32(kLoadSeg) * 16, exe.data() + headerBytes, fileBytes - headerBytes);
    const u16 cs = u16(kLoadSeg + word(0x16)), ip = word(0x14), ss = u16(kLoadSeg + word(0x0E)), sp = word(0x10);
    for (auto [reg, value] : {std::pair{UC_X86_REG_CS, cs}, {UC_X86_REG_SS, ss}, {UC_X86_REG_SP, sp},
                              {UC_X86_REG_DS, kPsp}, {UC_X86_REG_ES, kPsp}})
        uc_reg_write(uc, reg, &value);

    Emulation e;
    e.cpu = s.cpu;
    uc_hook code, interrupt;
    uc_hook_add(uc, &code, UC_HOOK_CODE, reinterpret_cast<void*>(&onCode), &e, 1, 0);
    uc_hook_add(uc, &interrupt, UC_HOOK_INTR, reinterpret_cast<void*>(&onInterrupt), &e, 1, 0);
    const uc_err err = uc_emu_start(uc, u32(cs) * 16 + ip, 0, 0, 100000);
    uc_close(uc);

    EXPECT_EQ(err, UC_ERR_OK) << uc_strerror(err);
    EXPECT_EQ(e.printed, s.printed);
    EXPECT_EQ(e.exitStatus, s.exitStatus);
    EXPECT_EQ(e.firstOther, s.firstOther) << "the service after the processor test";
    EXPECT_EQ(e.lacking, "") << "an instruction the 8086 lacks ran";
}

INSTANTIATE_TEST_SUITE_P(Processors, GmrunStart, ::testing::ValuesIn(kStarts),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
