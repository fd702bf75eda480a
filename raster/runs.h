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

constexpr RowBytes rowBytes(u16 x1, u16 x2) {
    const u16 last = u16((x2 >> 3) - (x1 >> 3));
    const u8 left = LeftMask[x1 & 7], right = RightMask[x2 & 7];
    return {last, last ? left : u8(left & right), right};
}

// One row from window offset off: the end bytes under their masks (a mask
// of FFh combines the whole byte, as the run would), then the bytes between
// as one run. The ends go first: a read right after a block store that might
// alias it would wait for the store. Whole: both ends lie on byte
// boundaries (r.left and r.right FFh), and the row is one run. Always
// inline: out of line, the 16 x 16 rectangles off byte boundaries take a
// quarter more instructions, their rows' values spilled around the call.
template <class Op, bool Whole = false>
[[gnu::always_inline]] inline void CombineRow(Platform& io, u16 off, const RowBytes& r) {
    if (Whole) return Op::run(io, off, u16(r.lastByte + 1));
    Op::byte(io, off, r.left);
    if (r.lastByte == 0) return;
    Op::byte(io, u16(off + r.lastByte), r.right);
    if (r.lastByte > 1) Op::run(io, u16(off + 1), u16(r.lastByte - 1));
}

// What rowRun combines: count rows (at least one) of the pixels x1 ... x2
// (x1 <= x2, both on the screen) from the row at window offset off, whose
// bank the bank register takes as bank and holds; op is the combine step's
// kCode (SetPixels, ClearPixels, InvertPixels). The bank register is
// written where the bank changes. A record the image's kernel also reads
// (dos/kernels/layouts.h).
struct RowRun {
    u16 off, count, x1, x2;
    u8 bank, op;
};

namespace reference {
void rowRun(Platform& io, const RowRun& r);
}  // namespace reference

// The one span routine: every row of pixels a rectangle or a line puts on
// the screen, one row or many.
inline void rowRun(Platform& io, const RowRun& r) {
#ifdef GM_KERNEL_ROW_RUN
    (void)io;
    kernels::rowRun(r);
#else
    reference::rowRun(io, r);
#endif
}

// The pixels x1 ... x2 of row y (as signed words), cut to the screen, in
// the write mode: the device span (DeviceSpan), for the callers that take
// it inline. Always inline: a call of its own took 20 of the 233
// instructions of a horizontal line across the screen.
[[gnu::always_inline]] inline void SpanRow(Driver& d, i16 x1, i16 x2, i16 y) {
    if (u16(y) > devMaxY) return;
    if (x1 < 0) x1 = 0;
    if (x2 > i16(devMaxX)) x2 = devMaxX;
    if (x1 > x2) return;
    const u8 bank = rowBank(u16(y));
    SelectBank(d, bank);
    rowRun(d.io, {rowOffset(u16(y)), 1, u16(x1), u16(x2), bank, d.mode.clear ? SetPixels::kCode : InvertPixels::kCode});
}

// How a column walk's bit moves from one row to the next: not at all (a
// vertical run), or a pixel right or left (a 45-degree line); kTurn names
// it for the image's kernel.
struct Upright {
    static constexpr int kTurn = 0;
    static void step(FramePos&) {}
};
struct Rightward {
    static constexpr int kTurn = 1;
    static void step(FramePos& p) { bitRight(p); }
};
struct Leftward {
    static constexpr int kTurn = 2;
    static void step(FramePos& p) { bitLeft(p); }
};

namespace reference {
template <class Op, class Slant>
void combineColumn(Platform& io, FramePos p, u16 n) {
    for (;;) {
        Op::bit(io, p.off, p.bp);
        if (--n == 0) return;
        Slant::step(p);
        rowDown(io, p);
    }
}
}  // namespace reference

// One pixel in each of n rows (n >= 1) from position p down, its bit moved
// by Slant each row, the bank of p's row already selected; the bank
// register follows the walk, written where the bank changes. The image runs
// it as a kernel (GM_KERNEL_COLUMN): a walk of row steps pays the step's
// branches on every row, which the kernel's loop of four rows makes code.
template <class Op, class Slant = Upright>
inline void CombineColumn(Platform& io, FramePos p, u16 n) {
#ifdef GM_KERNEL_COLUMN
    (void)io;
    kernels::combineColumn<Op::kCode, Slant::kTurn>(p.off, p.bp, n);
#else
    reference::combineColumn<Op, Slant>(io, p, n);
#endif
}

}  // namespace gm
