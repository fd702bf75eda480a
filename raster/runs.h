// The two runs every raster is made of: the row routine (the pixels x1 ... x2
// of one row: a masked byte at each end, whole bytes between) and the column
// routine (one pixel of each row, from a row down, straight or at 45 degrees). Op is the combine step
// (SetPixels, InvertPixels, ClearPixels), taken once by the caller.
#pragma once

#include "adapter/frame_buffer.h"

namespace gm {

// The bytes of the pixels x1 ... x2 of a row (x1 <= x2, both on the screen),
// worked out once for any number of rows.
struct RowBytes {
    u16 lastByte;    // the last byte, counted from the first
    u8 left, right;  // masks of the first and the last byte (one byte: left)
};

[[gnu::always_inline]] constexpr RowBytes rowBytes(u16 x1, u16 x2) {
    const u16 last = u16((x2 >> 3) - (x1 >> 3));
    const u8 left = LeftMask[x1 & 7], right = RightMask[x2 & 7];
    return {last, last ? left : u8(left & right), right};
}

// One row from window offset off: the end bytes under their masks (a mask
// of FFh combines the whole byte, as the run would), then the bytes between
// as one run. The ends go first: a read right after a block store that might
// alias it would wait for the store.
template <class Op>
[[gnu::always_inline]] inline void CombineRow(Platform& io, u16 off, const RowBytes& r) {
    Op::byte(io, off, r.left);
    if (r.lastByte == 0) return;
    Op::byte(io, u16(off + r.lastByte), r.right);
    if (r.lastByte > 1) Op::run(io, u16(off + 1), u16(r.lastByte - 1));
}

// How a column walk's bit moves from one row to the next: not at all (a
// vertical run), or a pixel right or left (a 45-degree line).
struct Upright {
    static void step(u16&, BitPort&) {}
};
struct Rightward {
    static void step(u16& off, BitPort& bp) { steps::bitRight(off, bp); }
};
struct Leftward {
    static void step(u16& off, BitPort& bp) { steps::bitLeft(off, bp); }
};

// One pixel in each of n rows (n >= 1), from row y at window offset off
// down, the bit in bp's high byte, moved by Slant each row; the bank of row
// y already selected. The bank register is written where the bank changes,
// as the row step writes it; a loop of four rows, entered at the row's place
// among them, keeps the bank and the half of the window as code.
template <class Op, class Slant = Upright>
inline void CombineColumn(Platform& io, u16 off, BitPort bp, u16 y, u16 n) {
    off = u16(off & 0x7FFF);  // the even row of the pair
    switch (y & 3) {
        for (;;) {
        case 0:
            Op::template bit<0>(io, off, bp);
            if (--n == 0) return;
            Slant::step(off, bp);
            [[fallthrough]];
        case 1:
            Op::template bit<0x8000>(io, off, bp);
            if (--n == 0) return;
            Slant::step(off, bp);
            io.portOut(kPortBank, kBank1);
            [[fallthrough]];
        case 2:
            Op::template bit<0>(io, off, bp);
            if (--n == 0) return;
            Slant::step(off, bp);
            [[fallthrough]];
        case 3:
            Op::template bit<0x8000>(io, off, bp);
            if (--n == 0) return;
            Slant::step(off, bp);
            off = u16(off + kRowBytes);
            io.portOut(kPortBank, kBank0);
        }
    }
}

}  // namespace gm
