// Frame-buffer geometry and addressing: 720 x 696 pixels, 90 bytes a row,
// rows interleaved over four quarters of 128 KB of display memory, seen
// through a 64 KB window whose half the bank register selects.
//
//   y & 2    bank: the bank register's kBank0 or kBank1
//   y & 1    half of the window: offset base 0000h or 8000h
//   y >> 2   row within its quarter: 90 bytes a step
#pragma once

#include "adapter/bank_register.h"
#include "core/state.h"
#include "core/types.h"

namespace gm {

inline constexpr u16 devMaxX = 719;
inline constexpr u16 devMaxY = 695;
inline constexpr u16 devWidth = 720;
inline constexpr u16 kRowBytes = 90;
inline constexpr u16 kTableRows = 708;

inline constexpr u16 kWindowSegment = 0xA000;  // the window, in far memory
inline constexpr u16 kPortBank = GM_BANK_PORT;
// A bank as the bank register takes it (adapter/bank_register.h): kept so in
// every walk, state record and kernel, and written as it stands.
inline constexpr u8 kBank0 = GM_BANK_0, kBank1 = GM_BANK_1;
inline constexpr u8 kBankToggle = GM_BANK_TOGGLE;  // bank 0 to bank 1 and back
inline constexpr u8 kBankText = GM_BANK_TEXT;
static_assert((kBank0 ^ kBankToggle) == kBank1 && !(kBank0 & kBankToggle), "bank 1 is bank 0 with the toggle set");

// Window offset of the first byte of row y (the bank is not in it): the
// interleave computed, so that the image carries no table; RowTable holds
// the same for every row, for whoever wants it as data.
constexpr u16 rowOffset(u16 y) { return u16((y & 1) << 15 | u16(kRowBytes * (y >> 2))); }

struct RowOffsets {
    u16 row[kTableRows];
};
constexpr RowOffsets makeRowTable() {
    RowOffsets t{};
    for (u16 y = 0; y < kTableRows; ++y) t.row[y] = rowOffset(y);
    return t;
}
inline constexpr RowOffsets RowTable = makeRowTable();

constexpr u8 rowBank(u16 y) { return (y & 2) ? kBank1 : kBank0; }

//                                     x & 7:  0     1     2     3     4     5     6     7
inline constexpr u8 BitMask[8]   = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
inline constexpr u8 LeftMask[8]  = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
inline constexpr u8 RightMask[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

// True when (x, y) is a pixel of the screen; coordinates arrive as 16-bit
// words, so negative values are large and fail too.
constexpr bool onScreen(u16 x, u16 y) { return x <= devMaxX && y <= devMaxY; }

inline void SelectBank(Driver& d, u8 bank) {
    d.io.portOut(kPortBank, bank);
    d.bankShadow = bank;
}

// The window offset of pixel (x, y), with the bank of row y selected.
// The caller keeps (x, y) on the screen.
inline u16 PixelAddress(Driver& d, u16 x, u16 y) {
    SelectBank(d, rowBank(y));
    return u16(rowOffset(y) + (x >> 3));
}

// Where a walk stands in display memory: the window offset of its byte and,
// in one word (a BitPort), its bit in the high byte and its row's bank in the
// low byte, as the bank register takes it. A walk of whole rows leaves the
// bit 0. Every raster walks through this type and its steps below.
struct FramePos {
    u16 off;
    BitPort bp;
    u8 bank() const { return u8(bp); }
};

inline FramePos framePos(u16 x, u16 y) {
    return {u16(rowOffset(y) + (x >> 3)), BitPort(BitMask[x & 7] << 8 | rowBank(y))};
}

// The first byte of row y, no bit.
inline FramePos rowPos(u16 y) { return {rowOffset(y), BitPort(rowBank(y))}; }

// The byte at offset off of a row whose bank is bank, no bit.
inline FramePos bytePos(u16 off, u8 bank) { return {off, BitPort(bank)}; }

// The byte of pixel (x, y) as a position, no bit, with the bank of row y
// selected. The caller keeps (x, y) on the screen.
inline FramePos PixelByte(Driver& d, u16 x, u16 y) {
    const u16 off = PixelAddress(d, x, y);
    return bytePos(off, d.bankShadow);
}

// The steps of a position (its offset and its BitPort), written once here;
// the DOS image may run the plain ones as kernels of the same contract
// (GM_KERNEL_FRAME_STEPS).
namespace reference {

// The pixel right (or left): the bit turns round, and its carry moves the
// offset to the next byte.
inline void bitRight(u16& off, BitPort& bp) {
    if (bp & 0x0100) {
        ++off;
        bp = u16((bp & 0xFF) | 0x8000);
    } else {
        bp = u16((bp >> 1 & 0x7F00) | (bp & 0xFF));
    }
}
inline void bitLeft(u16& off, BitPort& bp) {
    if (bp & 0x8000) {
        --off;
        bp = u16((bp & 0xFF) | 0x0100);
    } else {
        bp = u16((bp << 1 & 0xFE00) | (bp & 0xFF));
    }
}

// Called with nothing: the row steps that leave the bank register alone.
struct NoBankWrite {
    void operator()(u8) const {}
};

// One row down (or up) of the interleave: the half of the window turns
// over every row, the bank bit of the BitPort's low byte every second, the
// offset by a quarter row (Quarter bytes) every fourth; changed(bank) is
// called with the new bank where it changes.
template <u16 Quarter, class Changed = NoBankWrite>
inline void rowDown(u16& off, BitPort& bp, Changed changed = {}) {
    off = u16(off + 0x8000);
    if (off >= 0x8000) return;
    bp ^= kBankToggle;
    if (!(bp & kBankToggle)) off = u16(off + Quarter);
    changed(u8(bp));
}
template <u16 Quarter, class Changed = NoBankWrite>
inline void rowUp(u16& off, BitPort& bp, Changed changed = {}) {
    off = u16(off - 0x8000);
    if (off < 0x8000) return;
    bp ^= kBankToggle;
    if (bp & kBankToggle) off = u16(off - Quarter);
    changed(u8(bp));
}

}  // namespace reference

#ifdef GM_KERNEL_FRAME_STEPS
namespace steps = kernels;
#else
namespace steps = reference;
#endif

// The bit one pixel to the right, or to the left.
inline void bitRight(FramePos& p) { steps::bitRight(p.off, p.bp); }
inline void bitLeft(FramePos& p) { steps::bitLeft(p.off, p.bp); }

// One row down or up: the half of the window changes every row, the bank
// every second row and the row within the quarter every fourth. The bank
// register is not written here.
inline void rowDown(FramePos& p) { steps::rowDown<kRowBytes>(p.off, p.bp); }
inline void rowUp(FramePos& p) { steps::rowUp<kRowBytes>(p.off, p.bp); }

// The same steps with the bank register following the walk: written where
// the bank changes, and only there. Their port write sits in the step's
// bank branch, so they are the reference on every build.
struct WriteBank {
    Platform& io;
    void operator()(u8 bank) const { io.portOut(kPortBank, bank); }
};
inline void rowDown(Platform& io, FramePos& p) { reference::rowDown<kRowBytes>(p.off, p.bp, WriteBank{io}); }
inline void rowUp(Platform& io, FramePos& p) { reference::rowUp<kRowBytes>(p.off, p.bp, WriteBank{io}); }

// The combine steps, as loops take them: the write mode is read once and
// the loop runs as its OR copy (SetPixels) or its XOR copy (InvertPixels).
// ClearPixels is the clear raster's. byte() combines one byte under a mask,
// run() n whole bytes of one screen row from an offset, bit() the mask in a BitPort's high
// byte. byte<Disp> and bit<Disp> address off + Disp.
struct SetPixels {
    static constexpr u8 kCode = 0;  // the combine's number in the image's kernels
    template <u16 Disp = 0>
    static void byte(Platform& io, u16 off, u8 m) { io.template fbByte<Combine::Or, Disp>(off, m); }
    template <u16 Disp = 0>
    static void bit(Platform& io, u16 off, BitPort bp) { io.template fbBit<Combine::Or, Disp>(off, bp); }
    static void run(Platform& io, u16 off, u16 n) { io.template fbRun<Combine::Store>(off, n, 0xFF); }
};
struct InvertPixels {
    static constexpr u8 kCode = 1;
    template <u16 Disp = 0>
    static void byte(Platform& io, u16 off, u8 m) { io.template fbByte<Combine::Xor, Disp>(off, m); }
    template <u16 Disp = 0>
    static void bit(Platform& io, u16 off, BitPort bp) { io.template fbBit<Combine::Xor, Disp>(off, bp); }
    static void run(Platform& io, u16 off, u16 n) { io.template fbRun<Combine::Xor>(off, n, 0xFF); }
};
struct ClearPixels {
    static constexpr u8 kCode = 2;
    template <u16 Disp = 0>
    static void byte(Platform& io, u16 off, u8 m) { io.template fbByte<Combine::And, Disp>(off, u8(~m)); }
    template <u16 Disp = 0>
    static void bit(Platform& io, u16 off, BitPort bp) { byte<Disp>(io, off, u8(bp >> 8)); }
    static void run(Platform& io, u16 off, u16 n) { io.template fbRun<Combine::Store>(off, n, 0x00); }
};

}  // namespace gm
