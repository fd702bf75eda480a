// The simulated PC's write and read guards: every driver write, and every
// driver read, is checked against the places the host allows and the blocks
// the driver allocated, including after those change between and during
// calls.
#include <functional>

#include <gtest/gtest.h>

#include "core/platform.h"
#include "text/bitmap.h"
#include "sim/machine.h"

namespace {

using sim::Range;
using sim::u16;
using sim::u32;
using sim::u8;

constexpr u16 kArena = 0x3000;

struct Guarded : ::testing::Test {
    sim::Machine pc;
    std::vector<Range> places{{0x20000, 0x20010}, {0x21000, 0x21004}};
    Guarded() { pc.dosInitArena(kArena, 0xA000); }

    // Allocates paragraphs for the driver (int 21h, 48h) and returns the segment.
    u16 driverBlock(u16 paras) {
        sim::ServiceRegs r;
        r.ax = 0x4800;
        r.bx = paras;
        pc.int21(r);
        EXPECT_FALSE(r.carry);
        return r.ax;
    }
    void freeBlock(u16 seg) {
        sim::ServiceRegs r;
        r.ax = 0x4900;
        r.es = seg;
        pc.int21(r);
        EXPECT_FALSE(r.carry);
    }
    // Writes one byte as the driver does and tells whether the guard let it.
    bool writes(u32 address) {
        pc.guard().clear();
        const u8 before = pc.read8(address);
        pc.write8(address, u8(before ^ 0x5A));
        const bool stored = pc.read8(address) != before;
        EXPECT_EQ(stored, !pc.guard().violated()) << "a refused write is recorded, an allowed one stored";
        return stored;
    }
};

TEST_F(Guarded, AllowsExactlyItsPlaces) {
    pc.guard().arm(places);
    struct Case {
        u32 address;
        bool allowed;
    };
    const Case cases[] = {
        {0x20000, true},  {0x2000F, true}, {0x20010, false}, {0x1FFFF, false},
        {0x21003, true},  {0x21004, false}, {0x20008, true},  {0x21000, true},
    };
    // Twice over, so that a remembered place cannot let the wrong byte through.
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) EXPECT_EQ(writes(c.address), c.allowed) << std::hex << c.address;
    pc.guard().disarm();
    EXPECT_TRUE(writes(0x20010)) << "disarmed, the host writes freely";
}

TEST_F(Guarded, ArmingAfreshForgetsThePlacesBefore) {
    pc.guard().arm(places);
    EXPECT_TRUE(writes(0x20004));
    const std::vector<Range> other{{0x30000, 0x30002}};
    pc.guard().arm(other);
    EXPECT_FALSE(writes(0x20004));
    EXPECT_TRUE(writes(0x30001));
}

TEST_F(Guarded, DriverBlocksFollowTheArena) {
    pc.guard().arm(places);
    const u16 seg = driverBlock(2);
    const u32 at = u32(seg) << 4;
    EXPECT_TRUE(writes(at));
    EXPECT_TRUE(writes(at + 31));
    EXPECT_FALSE(writes(at + 32)) << "the next control block";
    EXPECT_FALSE(writes(at - 16)) << "its own control block";
    freeBlock(seg);
    EXPECT_FALSE(writes(at)) << "a freed block is no longer the driver's";
    const u16 again = driverBlock(4);
    EXPECT_TRUE(writes((u32(again) << 4) + 63));
}

TEST_F(Guarded, WordsAndBlocksAreCheckedWhole) {
    pc.guard().arm(places);
    pc.guard().clear();
    pc.write16(0x2000E, 0xBEEF);
    EXPECT_FALSE(pc.guard().violated());
    EXPECT_EQ(pc.read16(0x2000E), 0xBEEF);
    pc.write16(0x2000F, 0x1234);  // the high byte lies outside
    EXPECT_TRUE(pc.guard().violated());
    EXPECT_EQ(pc.read8(0x2000F), 0x34) << "the allowed byte is stored";
    EXPECT_NE(pc.read8(0x20010), 0x12) << "the other is not";

    EXPECT_NE(pc.writableBlock(0x20000, 16), nullptr);
    EXPECT_EQ(pc.writableBlock(0x20000, 17), nullptr) << "one byte past the place";
    EXPECT_EQ(pc.writableBlock(0x1FFFF, 2), nullptr);
    EXPECT_EQ(pc.writableBlock(0x9FFFF, 2), nullptr) << "reaching into the display window";
}

// Reads one byte as the driver does and tells whether the read guard let it.
bool reads(sim::Machine& pc, u32 address) {
    pc.readGuard().clear();
    pc.driverRead8(address);
    return !pc.readGuard().violated();
}

TEST_F(Guarded, ReadsHaveTheirOwnPlaces) {
    const std::vector<Range> readable{{0x20000, 0x20004}};
    pc.guard().arm(places);
    pc.readGuard().arm(readable);
    EXPECT_TRUE(reads(pc, 0x20003));
    EXPECT_FALSE(reads(pc, 0x20004)) << "writable, but not readable";
    EXPECT_EQ(pc.readGuard().violation(), 0x20004u);
    EXPECT_FALSE(reads(pc, 0x1FFFF));
    EXPECT_TRUE(reads(pc, 0x20000)) << "a remembered place lets only its own bytes through";
    const u16 seg = driverBlock(1);
    EXPECT_TRUE(reads(pc, (u32(seg) << 4) + 15)) << "the driver's own block";
    EXPECT_FALSE(reads(pc, (u32(seg) << 4) + 16)) << "the control block after it";
    EXPECT_FALSE(reads(pc, (u32(seg) << 4) - 16)) << "its own control block";

    pc.readGuard().clear();
    EXPECT_EQ(pc.driverRead16(0x20002), pc.read16(0x20002));
    EXPECT_FALSE(pc.readGuard().violated());
    pc.driverRead16(0x20003);
    EXPECT_TRUE(pc.readGuard().violated()) << "a word is checked whole";
    EXPECT_FALSE(pc.guard().violated()) << "reads leave the write guard alone";
    pc.readGuard().disarm();
    EXPECT_TRUE(reads(pc, 0x1FFFF)) << "disarmed, anything may be read";
}

// The native build's platform reads host memory and its blocks only through
// the guard: far reads, words that wrap in their segment, copies into the
// window and between far places, and gathers. The readable block, 20000h
// to 20010h, also holds the byte 64 KB past the wrapped word's segment
// start, where a word that did not wrap would take its high byte.
TEST_F(Guarded, TheNativePlatformReadsThroughTheGuard) {
    gm::Platform io;
    io.pc = &pc;
    const std::vector<Range> readable{{0x20000, 0x20011}};
    pc.readGuard().arm(readable);
    struct Case {
        const char* name;
        std::function<void()> read;
        bool allowed;
    } cases[] = {
        {"byte inside", [&] { io.farRead8({0x0010, 0x2000}); }, true},
        {"byte after", [&] { io.farRead8({0x0011, 0x2000}); }, false},
        {"word inside", [&] { io.farRead16({0x000F, 0x2000}); }, true},
        {"word half outside", [&] { io.farRead16({0x0010, 0x2000}); }, false},
        {"word wrapping to offset 0", [&] { io.farRead16({0xFFFF, 0x1001}); }, false},
        {"copy inside", [&] { io.fbBlock<gm::Combine::Store>(0, 17, {0x0000, 0x2000}); }, true},
        {"copy one byte too far", [&] { io.fbBlock<gm::Combine::Store>(0, 18, {0x0000, 0x2000}); }, false},
        {"OR block one byte too far", [&] { io.fbBlock<gm::Combine::Or>(0, 18, {0x0000, 0x2000}); }, false},
        {"XOR block inside", [&] { io.fbBlock<gm::Combine::Xor>(0, 17, {0x0000, 0x2000}); }, true},
        {"far copy from outside", [&] { io.farCopy({0x0000, 0x2000}, {0x0011, 0x2000}, 1); }, false},
        {"gather past the end", [&] {
             gm::FarPtr p{0x0001, 0x2000};
             gm::u32 hi, lo;
             gm::gather8(io, p, 3, hi, lo);  // the last byte at 22
         }, false},
    };
    for (const Case& c : cases) {
        pc.readGuard().clear();
        c.read();
        EXPECT_EQ(!pc.readGuard().violated(), c.allowed) << c.name;
    }
}

}  // namespace
