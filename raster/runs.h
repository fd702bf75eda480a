// The two runs every raster is made of: the row routine (the pixels x1 ... x2
// of one row: a masked byte at each end, whole bytes between) and the column
// routine (one bit of each row, from a row down). Op is the combine step
// (SetPixels, InvertPixels, ClearPixels), taken once by the caller.
#pragma once

#include "adapter/frame_buffer.h"

namespace gm {

// The bytes of the pixels x1 ... x2 of a row (x1 <= x2, both on the screen),
// worked out once for any number of rows. An end byte that its mask covers
// whole joins the run of whole bytes.
struct RowBytes {
    u16 lastByte;  // the last byte, counted from the first
    u8 left, right;  // masks of the first and the last byte
    u16 runFrom;   // the first whole byte, counted from the first
    u16 runBytes;  // how many whole bytes
};

[[gnu::always_inline]] constexpr RowBytes rowBytes(u16 x1, u16 x2) {
    RowBytes r{u16((x2 >> 3) - (x1 >> 3)), LeftMask[x1 & 7], RightMask[x2 & 7], 0, 0};
    if (r.lastByte == 0) {
        r.left = u8(r.left & r.right);
        r.runBytes = r.left == 0xFF ? 1 : 0;
        return r;
    }
    r.runFrom = r.left == 0xFF ? 0 : 1;
    r.runBytes = u16(r.lastByte + 1 - r.runFrom - (r.right == 0xFF ? 0 : 1));
    return r;
}

// One row from window offset off. The masked ends go first: a read right
// after a block store that might alias it would wait for the store.
template <class Op>
[[gnu::always_inline]] inline void CombineRow(Platform& io, u16 off, const RowBytes& r) {
    if (r.lastByte == 0) {
        Op::byte(io, off, r.left);
        return;
    }
    if (r.right != 0xFF) Op::byte(io, u16(off + r.lastByte), r.right);
    if (r.left != 0xFF) Op::byte(io, off, r.left);
    if (r.runBytes) Op::run(io, u16(off + r.runFrom), r.runBytes);
}

// The bit of n rows (n >= 1), from row y at window offset off down, the bank
// of row y already selected. The bank register is written where the bank
// changes, as the row step writes it; a loop of four rows, entered at the
// row's place among them, keeps the bank and the half of the window as code.
template <class Op>
inline void CombineColumn(Platform& io, u16 off, u8 bit, u16 y, u16 n) {
    off = u16(off & 0x7FFF);  // the even row of the pair
    switch (y & 3) {
        for (;;) {
        case 0:
            Op::template byte<0>(io, off, bit);
            if (--n == 0) return;
            [[fallthrough]];
        case 1:
            Op::template byte<0x8000>(io, off, bit);
            if (--n == 0) return;
            io.portOut(kPortBank, u8(0x40 | kBankBits));
            [[fallthrough]];
        case 2:
            Op::template byte<0>(io, off, bit);
            if (--n == 0) return;
            [[fallthrough]];
        case 3:
            Op::template byte<0x8000>(io, off, bit);
            if (--n == 0) return;
            off = u16(off + kRowBytes);
            io.portOut(kPortBank, u8(0x00 | kBankBits));
        }
    }
}

}  // namespace gm
