// The emulator back end on small hand-assembled DOS images: reading the MZ
// file, the load handshake, ports, DOS and BIOS services, the interrupt
// flag, the write and read guards and every way a call can fail.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/support/test_dir.h"
#include "tests/support/trace_text.h"

namespace {

using host::u16;
using host::u8;
using Bytes = std::vector<u8>;

// Where things lie in the load module of every test image.
constexpr u16 kTable = 0x0040;      // the entry table: 52 words
constexpr u16 kRelocated = 0x003E;  // a word the loader relocates
constexpr u16 kOther = 0x00FF;      // a plain retf, behind the slots not under test
constexpr u16 kRoutine = 0x0100;    // the routine under test, behind its slot
constexpr u16 kData = 0x0180;       // data the routine may use
constexpr u16 kMinExtra = 5;        // uninitialised paragraphs after the module

// Slots used below, with the argument words they take.
constexpr unsigned kGetScale = 9;    // none
constexpr unsigned kSetScale = 10;   // one
constexpr unsigned kNullEntry = 18;  // three

// The relocation entry for kRelocated, as segment and offset.
constexpr u16 kRelocSeg = 0x0003, kRelocOff = kRelocated - 0x30;

void put16(Bytes& b, std::size_t at, u16 v) {
    b[at] = u8(v);
    b[at + 1] = u8(v >> 8);
}

std::size_t imageParagraphs(std::size_t moduleBytes) { return (moduleBytes + 15) / 16 + kMinExtra; }

// LoadEntry, at offset 0: fills the LoadBlock and returns the paragraphs.
Bytes loadEntry(std::size_t paragraphs) {
    const u8 lo = u8(paragraphs), hi = u8(paragraphs >> 8);
    return {
        0x55,                          // push bp
        0x89, 0xE5,                    // mov bp,sp
        0x1E,                          // push ds
        0xC5, 0x5E, 0x06,              // lds bx,[bp+6]
        0xC7, 0x07, 0x0D, 0x00,        // mov word [bx],13
        0x8C, 0x4F, 0x04,              // mov [bx+4],cs
        0xC7, 0x47, 0x02, u8(kTable), 0x00,  // mov word [bx+2],kTable
        0xC7, 0x47, 0x08, 0x02, 0x00,  // mov word [bx+8],2
        0xB8, lo, hi,                  // mov ax,paragraphs
        0x1F,                          // pop ds
        0x5D,                          // pop bp
        0xCA, 0x04, 0x00,              // retf 4
    };
}

// A load module: LoadEntry, the table, the routine behind its slot and
// its data.
Bytes module(const Bytes& routine, unsigned slot, const Bytes& data = {}) {
    Bytes m(kData + data.size() + (data.size() & 1), 0);
    const Bytes entry = loadEntry(imageParagraphs(m.size()) + 1);
    std::copy(entry.begin(), entry.end(), m.begin());
    for (unsigned s = 0; s < 52; ++s) put16(m, kTable + 2 * s, s == slot ? kRoutine : kOther);
    m[kOther] = 0xCB;  // retf
    std::copy(routine.begin(), routine.end(), m.begin() + kRoutine);
    std::copy(data.begin(), data.end(), m.begin() + kData);
    return m;
}

// The MZ file around a module, with the one relocation entry.
Bytes mzFile(const Bytes& module) {
    const std::size_t header = 0x20;  // 1Ch of fields, one relocation entry
    const std::size_t total = header + module.size();
    Bytes f(total, 0);
    f[0] = 'M';
    f[1] = 'Z';
    put16(f, 0x02, u16(total % 512));
    put16(f, 0x04, u16((total + 511) / 512));
    put16(f, 0x06, 1);
    put16(f, 0x08, u16(header / 16));
    put16(f, 0x0A, kMinExtra);
    put16(f, 0x0C, 0xFFFF);
    put16(f, 0x18, 0x1C);
    put16(f, 0x1C, kRelocOff);
    put16(f, 0x1E, kRelocSeg);
    std::copy(module.begin(), module.end(), f.begin() + header);
    return f;
}

std::string hex4(u16 v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

// Each test points the back end at an image of its own and puts the
// variable back afterwards, so that the other tests find the real image.
class Emulator : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv(kVariable)) saved_ = v;
    }
    void TearDown() override {
        if (saved_)
            setenv(kVariable, saved_->c_str(), 1);
        else
            unsetenv(kVariable);
    }

    // The back end for this file, or nullptr with the reason.
    std::unique_ptr<host::Backend> backendFor(const Bytes& file, std::string& why) {
        const std::string path = testing_support::freshPath("emulator_test", "image.exe");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        setenv(kVariable, path.c_str(), 1);
        return host::makeDosBackend(why);
    }

    // A host loaded (silently) with the image of this routine behind this slot.
    std::unique_ptr<host::Host> loaded(const Bytes& routine, unsigned slot, const Bytes& data = {},
                                       host::HostConfig config = {},
                                       host::Processor processor = host::Processor::I386) {
        std::string why;
        auto backend = backendFor(mzFile(module(routine, slot, data)), why);
        if (!backend) throw std::runtime_error(why);
        if (!backend->setProcessor(processor)) throw std::runtime_error("the emulator cannot change its processor");
        auto h = std::make_unique<host::Host>(std::move(backend), config);
        h->load();
        return h;
    }

    static constexpr const char* kVariable = "GMDRV_DOS_IMAGE";
    std::optional<std::string> saved_;
};

TEST_F(Emulator, LoadsRelocatesAndCallsThroughTheTable) {
    const Bytes routine = {
        0x55,              // push bp
        0x89, 0xE5,        // mov bp,sp
        0x8B, 0x46, 0x06,  // mov ax,[bp+6]
        0x5D,              // pop bp
        0xCA, 0x02, 0x00,  // retf 2
    };
    const Bytes m = module(routine, kSetScale);
    std::string why;
    auto backend = backendFor(mzFile(m), why);
    ASSERT_TRUE(backend) << why;
    EXPECT_STREQ(backend->name(), "dos");
    EXPECT_EQ(backend->image().module, m);
    EXPECT_EQ(backend->image().relocations, std::vector<u16>{kRelocated}) << "segment * 16 + offset";
    EXPECT_EQ(backend->image().extraParagraphs, kMinExtra);

    host::Host h(std::move(backend));
    const host::LoadInfo info = h.load(0xA55A);
    EXPECT_EQ(info.interfaceCode, 13);
    EXPECT_EQ(info.table, (host::Far{h.loadSegment(), kTable}));
    EXPECT_EQ(info.device, 2);
    EXPECT_EQ(info.ax, imageParagraphs(m.size()) + 1);
    EXPECT_EQ(h.pc().read16(sim::linear(h.loadSegment(), kRelocated)), h.loadSegment());

    const u16 word[] = {0x1234};
    EXPECT_EQ(h.call(kSetScale, word).ax, 0x1234) << "the argument, read from the caller's stack";
}

TEST_F(Emulator, BankRegisterMovesTheWindow) {
    const Bytes routine = {
        0xB8, 0x00, 0xA0,                    // mov ax,0A000h
        0x8E, 0xC0,                          // mov es,ax
        0xBA, 0x9A, 0x03,                    // mov dx,039Ah
        0x26, 0xC6, 0x06, 0x00, 0x00, 0x11,  // mov byte [es:0000],11h
        0xB0, 0x40,                          // mov al,40h
        0xEE,                                // out dx,al
        0x26, 0xC6, 0x06, 0x00, 0x00, 0x22,  // mov byte [es:0000],22h
        0x26, 0x8A, 0x1E, 0x01, 0x00,        // mov bl,[es:0001]
        0x30, 0xC0,                          // xor al,al
        0xEE,                                // out dx,al
        0x26, 0x8A, 0x3E, 0x01, 0x00,        // mov bh,[es:0001]
        0x89, 0xD8,                          // mov ax,bx
        0xCB,                                // retf
    };
    auto h = loaded(routine, kGetScale);
    sim::Adapter& a = h->pc().adapter();
    a.vram()[0x00001] = 0xA1;
    a.vram()[0x10001] = 0xB1;
    h->pc().trace().enable(true);
    EXPECT_EQ(h->call(kGetScale, {}).ax, 0xA1B1) << "bank 1 read into BL, then bank 0 into BH";
    EXPECT_EQ(a.vram()[0x00000], 0x11);
    EXPECT_EQ(a.vram()[0x10000], 0x22);
    EXPECT_EQ(a.bank(), 0u);
    EXPECT_EQ(testing_support::traceLines(h->pc().trace()), (std::vector<std::string>{"out 39a 40", "out 39a 00"}));
}

TEST_F(Emulator, ServicesWorkOnTheMachine) {
    // Allocates BX = the argument paragraphs with CF set beforehand;
    // returns AX and DX = 0FFFFh when CF came back set.
    const Bytes allocate = {
        0x55,              // push bp
        0x89, 0xE5,        // mov bp,sp
        0x8B, 0x5E, 0x06,  // mov bx,[bp+6]
        0xB4, 0x48,        // mov ah,48h
        0xF9,              // stc
        0xCD, 0x21,        // int 21h
        0x19, 0xD2,        // sbb dx,dx
        0x5D,              // pop bp
        0xCA, 0x02, 0x00,  // retf 2
    };
    const Bytes allocateAndWrite = {
        0xBB, 0x01, 0x00,                    // mov bx,1
        0xB4, 0x48,                          // mov ah,48h
        0xCD, 0x21,                          // int 21h
        0x8E, 0xC0,                          // mov es,ax
        0x26, 0xC6, 0x06, 0x00, 0x00, 0x5A,  // mov byte [es:0000],5Ah
        0xCB,                                // retf
    };
    const Bytes print = {
        0x1E,                                      // push ds
        0x0E,                                      // push cs
        0x1F,                                      // pop ds
        0xBA, u8(kData), u8(kData >> 8),           // mov dx,kData
        0xB4, 0x09,                                // mov ah,09h
        0xCD, 0x21,                                // int 21h
        0x1F,                                      // pop ds
        0xCB,                                      // retf
    };
    const Bytes videoMode = {
        0xB4, 0x0F,  // mov ah,0Fh
        0xCD, 0x10,  // int 10h
        0x89, 0xDA,  // mov dx,bx
        0xCB,        // retf
    };
    const std::string notice = "emulated\r\n$";
    using Check = std::function<void(host::Host&, host::CallResult)>;
    auto driverBlock = [](host::Host& h, u16 segment) -> std::optional<sim::Machine::Block> {
        for (const auto& b : h.pc().dosBlocks())
            if (b.segment == segment && b.owner == sim::Machine::kDriverOwner) return b;
        return std::nullopt;
    };
    struct Case {
        const char* name;
        Bytes routine;
        Bytes data;
        unsigned slot;
        std::vector<u16> words;
        Check check;
    } cases[] = {
        {"allocation granted", allocate, {}, kSetScale, {0x10},
         [&](host::Host& h, host::CallResult r) {
             EXPECT_EQ(r.dx, 0) << "carry cleared";
             auto b = driverBlock(h, r.ax);
             ASSERT_TRUE(b);
             EXPECT_EQ(b->paragraphs, 0x10);
             EXPECT_NE(h.pc().read8(sim::linear(r.ax, 0)), 0) << "fresh DOS memory is not cleared";
         }},
        {"allocation refused", allocate, {}, kSetScale, {0xF000},
         [&](host::Host& h, host::CallResult r) {
             EXPECT_EQ(r.dx, 0xFFFF) << "carry set";
             EXPECT_EQ(r.ax, 8) << "not enough memory";
             EXPECT_FALSE(driverBlock(h, r.ax));
         }},
        {"write into an allocated block", allocateAndWrite, {}, kGetScale, {},
         [&](host::Host& h, host::CallResult r) {
             ASSERT_TRUE(driverBlock(h, r.ax));
             EXPECT_EQ(h.pc().read8(sim::linear(r.ax, 0)), 0x5A);
         }},
        {"print string from DS:DX", print, Bytes(notice.begin(), notice.end()), kGetScale, {},
         [&](host::Host& h, host::CallResult) { EXPECT_EQ(h.pc().dosPrinted(), "emulated\r\n"); }},
        {"BIOS video mode", videoMode, {}, kGetScale, {},
         [&](host::Host&, host::CallResult r) {
             EXPECT_EQ(r.ax, 80 << 8 | 7) << "columns and mode";
             EXPECT_EQ(r.dx >> 8, 1) << "page";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::HostConfig config;
        config.biosPage = 1;
        auto h = loaded(c.routine, c.slot, c.data, config);
        c.check(*h, h->call(c.slot, c.words));
    }
}

TEST_F(Emulator, InterruptAndDirectionFlagsGoInAndComeBack) {
    // pushf, pop ax, then the instruction of the case, retf.
    constexpr u16 kIf = 0x0200, kDf = 0x0400;
    struct Case {
        const char* name;
        u16 flag;
        bool before;
        std::optional<u8> instruction;
        bool after;
    } cases[] = {
        {"cli", kIf, true, 0xFA, false},
        {"sti", kIf, false, 0xFB, true},
        {"IF left alone, set", kIf, true, std::nullopt, true},
        {"IF left alone, clear", kIf, false, std::nullopt, false},
        {"cld", kDf, true, 0xFC, false},
        {"std", kDf, false, 0xFD, true},
        {"DF left alone, set", kDf, true, std::nullopt, true},
        {"DF left alone, clear", kDf, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes routine = {0x9C, 0x58};  // pushf; pop ax
        if (c.instruction) routine.push_back(*c.instruction);
        routine.push_back(0xCB);  // retf
        auto h = loaded(routine, kGetScale);
        sim::Machine& pc = h->pc();
        if (c.flag == kIf) pc.setInterruptsEnabled(c.before);
        else pc.setDirectionDown(c.before);
        const u16 flags = h->call(kGetScale, {}).ax;
        EXPECT_EQ((flags & c.flag) != 0, c.before) << "as the call began";
        EXPECT_EQ(c.flag == kIf ? pc.interruptsEnabled() : pc.directionDown(), c.after);
    }
}

// As an 8086 or a 286 the emulator answers the FLAGS test as those do, and
// fails a call at the first instruction an 8086 lacks; as a 386 it runs
// everything as before.
TEST_F(Emulator, OlderProcessorsAnswerTheFlagsTestAndRunOnly8086Code) {
    using host::Processor;
    // FLAGS read back after storing bits 12 to 15 clear (AX) and bits 12 to
    // 14 set (DX).
    const Bytes flagsTest = {
        0x9C,              // pushf
        0x58,              // pop ax
        0x89, 0xC3,        // mov bx,ax
        0x80, 0xE4, 0x0F,  // and ah,0Fh
        0x50,              // push ax
        0x9D,              // popf
        0x9C,              // pushf
        0x58,              // pop ax
        0x80, 0xCF, 0x70,  // or bh,70h
        0x53,              // push bx
        0x9D,              // popf
        0x9C,              // pushf
        0x5A,              // pop dx
        0xCB,              // retf
    };
    struct Answer {
        const char* name;
        Processor processor;
        u16 cleared, set;  // bits 12 to 15 of AX and DX
    } answers[] = {
        {"386", Processor::I386, 0x0000, 0x7000},
        {"286", Processor::I286, 0x0000, 0x0000},
        {"8086", Processor::I8086, 0xF000, 0xF000},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        auto h = loaded(flagsTest, kGetScale, {}, {}, a.processor);
        const host::CallResult r = h->call(kGetScale, {});
        EXPECT_EQ(r.ax & 0xF000, a.cleared);
        EXPECT_EQ(r.dx & 0xF000, a.set);
    }

    // Each routine ends in retf; lacking names what an 8086 lacks in it, at
    // the routine's byte at. Each runs on a 386 as it stands (kData holds
    // zeros: bound's limits).
    constexpr u8 kDataLo = u8(kData), kDataHi = u8(kData >> 8);
    struct Case {
        const char* name;
        Bytes code;
        const char* lacking;  // nullptr: all of it is 8086 code
        u16 at;
    } cases[] = {
        {"8086 code",
         {0xD1, 0xE0,                          // shl ax,1
          0xD3, 0xE8,                          // shr ax,cl
          0x2E, 0x8B, 0x06, kDataLo, kDataHi,  // mov ax,[cs:kData]
          0x31, 0xC9,                          // xor cx,cx
          0xF3, 0xA4,                          // rep movsb (none)
          0x1E, 0x1F,                          // push ds; pop ds
          0x9C, 0x9D},                         // pushf; popf
         nullptr, 0},
        {"operand-size prefix", {0x66, 0x31, 0xC0}, "an operand-size prefix (66h)", 0},  // xor eax,eax
        {"address-size prefix", {0x90, 0x67, 0x8D, 0x00}, "an address-size prefix (67h)", 1},  // nop; lea ax,[eax]
        {"behind an 8086 prefix", {0x2E, 0x66, 0x8B, 0x06, kDataLo, kDataHi}, "an operand-size prefix (66h)",
         0},  // mov eax,[cs:kData]
        {"two-byte opcode", {0x0F, 0xB6, 0xC0}, "a two-byte opcode (0Fh B6h)", 0},  // movzx ax,al
        {"FS prefix", {0x64, 0x90}, "an FS or GS prefix (64h)", 0},                  // nop
        {"push of an immediate word", {0x68, 0x34, 0x12, 0x58}, "a push of an immediate (68h)", 0},  // pop ax
        {"push of an immediate byte", {0x6A, 0x01, 0x58}, "a push of an immediate (6Ah)", 0},
        {"pusha", {0x60, 0x61}, "pusha or popa (60h)", 0},
        {"imul by an immediate", {0x6B, 0xC0, 0x03}, "imul by an immediate (6Bh)", 0},   // imul ax,ax,3
        {"shift by an immediate", {0xC1, 0xE0, 0x02}, "a shift by an immediate count (C1h)", 0},  // shl ax,2
        {"enter", {0xC8, 0x00, 0x00, 0x00, 0xC9}, "enter or leave (C8h)", 0},
        {"bound",
         {0x31, 0xC0,                                // xor ax,ax
          0x2E, 0x62, 0x06, kDataLo, kDataHi},       // bound ax,[cs:kData]
         "bound (62h)", 2},
        {"outs",
         {0x1E, 0x56,                                // push ds; push si
          0x0E, 0x1F,                                // push cs; pop ds
          0xBE, kDataLo, kDataHi,                    // mov si,kData
          0xBA, 0x9A, 0x03,                          // mov dx,039Ah
          0x6E,                                      // outsb
          0x5E, 0x1F},                               // pop si; pop ds
         "ins or outs (6Eh)", 10},
    };
    for (const Case& c : cases) {
        Bytes routine = c.code;
        routine.push_back(0xCB);  // retf
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(c.name) + " on a " + a.name);
            auto h = loaded(routine, kGetScale, Bytes(4, 0), {}, a.processor);
            if (!c.lacking || a.processor == Processor::I386) {
                EXPECT_NO_THROW(h->call(kGetScale, {}));
                continue;
            }
            const std::string expected = std::string("GetScale: the driver ran ") + c.lacking +
                                         ", which an 8086 lacks, at " + hex4(h->loadSegment()) + ":" +
                                         hex4(u16(kRoutine + c.at));
            try {
                h->call(kGetScale, {});
                ADD_FAILURE() << "the call succeeded";
            } catch (const host::HostError& e) {
                EXPECT_EQ(e.what(), expected);
            }
        }
    }
}

TEST_F(Emulator, WriteOutsideTheDriverIsStoppedAndUndone) {
    const Bytes routine = {
        0xB8, 0x00, 0x20,                    // mov ax,2000h
        0x8E, 0xC0,                          // mov es,ax
        0x26, 0xC6, 0x06, 0x10, 0x00, 0x77,  // mov byte [es:0010],77h
        0x26, 0xC6, 0x06, 0x11, 0x00, 0x78,  // mov byte [es:0011],78h
        0xCB,                                // retf
    };
    auto h = loaded(routine, kGetScale);
    h->pc().poke16(0x20010, 0x4241);
    try {
        h->call(kGetScale, {});
        ADD_FAILURE() << "the write went through";
    } catch (const host::HostError& e) {
        EXPECT_STREQ(e.what(), "GetScale: the driver wrote outside its memory, at linear address 20010h");
    }
    EXPECT_EQ(h->pc().read16(0x20010), 0x4241);
}

TEST_F(Emulator, ReadOutsideTheDriverAndItsArgumentsFailsTheCall) {
    // TextAt(text, x, y) that reads the string's byte at its length + x:
    // x = 0 is its last character, x = 1 the byte after it.
    const Bytes routine = {
        0x55,                    // push bp
        0x89, 0xE5,              // mov bp,sp
        0xC4, 0x5E, 0x0A,        // les bx,[bp+10]
        0x26, 0x8A, 0x07,        // mov al,[es:bx]
        0x30, 0xE4,              // xor ah,ah
        0x01, 0xC3,              // add bx,ax
        0x03, 0x5E, 0x08,        // add bx,[bp+8]
        0x26, 0x8A, 0x07,        // mov al,[es:bx]
        0x2E, 0xA0, 0x80, 0x01,  // mov al,[cs:kData]: its own data
        0x5D,                    // pop bp
        0xCA, 0x08, 0x00,        // retf 8
    };
    constexpr unsigned kTextAt = 37;
    auto h = loaded(routine, kTextAt, {0x5A});
    const host::Far text = h->putText("abc");
    const host::Far other = h->putText("xyz");  // the host's, but not handed over
    auto readAt = [&](u16 x) { h->call(kTextAt, std::vector<u16>{text.seg, text.off, x, 0}); };
    EXPECT_NO_THROW(readAt(0)) << "the last character";
    struct Case {
        const char* name;
        u16 x;
    } cases[] = {
        {"the byte after the string", 1},
        {"another buffer of the host's", u16(other.linear() - text.linear() - 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char expected[128];
        std::snprintf(expected, sizeof expected,
                      "TextAt: the driver read outside its memory and what the call handed it, at linear address %05Xh",
                      unsigned(text.linear() + 3 + c.x));
        try {
            readAt(c.x);
            ADD_FAILURE() << "the read went through";
        } catch (const host::HostError& e) {
            EXPECT_STREQ(e.what(), expected);
        }
    }
}

// The caller's stack is readable up to its last argument word, not above.
TEST_F(Emulator, ReadAboveTheArgumentsFailsTheCall) {
    const Bytes routine = {
        0x89, 0xE3,        // mov bx,sp
        0x36, 0x8B, 0x07,  // mov ax,[ss:bx]: the return address
        0x36, 0x8B, 0x47, 0x04,  // mov ax,[ss:bx+4]: the argument
        0x36, 0x8B, 0x47, 0x06,  // mov ax,[ss:bx+6]: above it
        0xCA, 0x02, 0x00,  // retf 2
    };
    auto h = loaded(routine, kSetScale);
    try {
        h->call(kSetScale, std::vector<u16>{7});
        ADD_FAILURE() << "the read above the argument went through";
    } catch (const host::HostError& e) {
        EXPECT_STREQ(e.what(),
                     "SetScale: the driver read outside its memory and what the call handed it, at linear address 10FF0h");
    }
}

TEST_F(Emulator, CallsThatFail) {
    // What the host reports, from its start; "SEG" stands for the load segment.
    struct Case {
        const char* name;
        Bytes routine;
        unsigned slot;
        std::vector<u16> words;
        std::string message;
    } cases[] = {
        {"endless loop", {0xEB, 0xFE}, kGetScale, {},  // jmp $
         "GetScale: stopped after 50000000 instructions at SEG:0100"},
        {"halt", {0xF4}, kGetScale, {},  // hlt
         "GetScale: halted at SEG:0100"},
        {"port read",
         {0xBA, 0x94, 0x03,  // mov dx,0394h
          0xEC,              // in al,dx
          0xCB},             // retf
         kGetScale, {}, "GetScale: the driver read port 394h"},
        {"word port write",
         {0xBA, 0x9A, 0x03,  // mov dx,039Ah
          0xB8, 0x40, 0x00,  // mov ax,0040h
          0xEF,              // out dx,ax
          0xCB},             // retf
         kGetScale, {}, "GetScale: the driver wrote a word to port 39Ah"},
        {"other interrupt",
         {0xCD, 0x16,  // int 16h
          0xCB},       // retf
         kGetScale, {}, "GetScale: interrupt 16h has no service here (at SEG:0102)"},
        {"divide error",
         {0x31, 0xC9,  // xor cx,cx
          0xF6, 0xF1,  // div cl
          0xCB},       // retf
         kGetScale, {}, "GetScale: interrupt 00h has no service here (at SEG:0102)"},
        {"beyond 1 MB",
         {0xB8, 0xFF, 0xFF,  // mov ax,0FFFFh
          0x8E, 0xD8,        // mov ds,ax
          0xA0, 0x20, 0x00,  // mov al,[0020h]
          0xCB},             // retf
         kGetScale, {}, "GetScale: unmapped read at 100010h"},
        {"upper half of ESP taken as zero",
         {0x67, 0x8B, 0x44, 0x24, 0x04,  // mov ax,[esp+4]
          0xCB},                         // retf
         kGetScale, {}, "GetScale: unmapped read at "},
        {"invalid instruction", {0x0F, 0xFF}, kGetScale, {},  // ud0
         "GetScale: invalid instruction at SEG:0100"},
        {"arguments left on the stack", {0xCB}, kNullEntry, {1, 2, 3},  // retf
         "NullEntry: removed 0 bytes of arguments, not 6"},
        {"SI changed",
         {0x46,   // inc si
          0xCB},  // retf
         kGetScale, {}, "GetScale: did not keep SI (5151h, now 5152h)"},
        {"FS and GS exchanged",
         {0x0F, 0xA0,  // push fs
          0x0F, 0xA8,  // push gs
          0x0F, 0xA1,  // pop fs
          0x0F, 0xA9,  // pop gs
          0xCB},       // retf
         kGetScale, {}, "GetScale: did not keep FS (F5F5h, now 6A6Ah) and GS (6A6Ah, now F5F5h)"},
        {"upper halves changed",
         {0x66, 0x81, 0xF6, 0x00, 0x00, 0x01, 0x00,  // xor esi,10000h
          0x66, 0x81, 0xF7, 0x00, 0x00, 0x01, 0x00,  // xor edi,10000h
          0x66, 0x81, 0xF5, 0x00, 0x00, 0x01, 0x00,  // xor ebp,10000h
          0xCB},                                     // retf
         kGetScale, {},
         "GetScale: did not keep the upper half of ESI (5EEDh, now 5EECh), the upper half of EDI (D00Dh, now "
         "D00Ch) and the upper half of EBP (FACEh, now FACFh)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = loaded(c.routine, c.slot);
        std::string expected = c.message;
        if (auto at = expected.find("SEG"); at != std::string::npos) expected.replace(at, 3, hex4(h->loadSegment()));
        try {
            h->call(c.slot, c.words);
            ADD_FAILURE() << "the call succeeded";
        } catch (const host::HostError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected) << e.what();
        }
    }
}

TEST_F(Emulator, ImagesItCannotUseAreRefused) {
    const Bytes good = mzFile(module({0xCB}, kGetScale));
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
        std::string reason;
    } cases[] = {
        {"too short", [](Bytes& f) { f.resize(0x10); }, "is too short for an MZ header"},
        {"no signature", [](Bytes& f) { f[0] = 'X'; }, "has no MZ signature"},
        {"last page over 511 bytes", [](Bytes& f) { put16(f, 0x02, 600); }, "impossible image size"},
        {"header larger than the image", [](Bytes& f) { put16(f, 0x08, 0x400); }, "has an MZ header of"},
        {"cut short", [](Bytes& f) { f.resize(f.size() - 16); }, "is cut short"},
        {"relocation table past the header", [](Bytes& f) { put16(f, 0x18, 0x1E); },
         "has a relocation table outside its header"},
        {"entry not at the start", [](Bytes& f) { put16(f, 0x14, 0x0100); }, "starts at 0000:0100, not at 0000:0000"},
        {"relocation past the module", [](Bytes& f) { put16(f, 0x1E, 0x1000); },
         "has relocation 0 outside its load module (at 1000Eh)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = good;
        c.spoil(file);
        std::string why;
        EXPECT_FALSE(backendFor(file, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::string why;
    setenv(kVariable, (testing_support::testDir("emulator_test") / "absent.exe").c_str(), 1);
    EXPECT_FALSE(host::makeDosBackend(why));
    EXPECT_NE(why.find("absent.exe not found"), std::string::npos) << why;
}

}  // namespace
