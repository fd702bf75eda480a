#include "adapter/frame_buffer.h"
#include "text/bitmap.h"

namespace gm {

namespace {

// How a row's bytes reach the frame (r's count of them, from src to the
// frame bytes from off on). Rows of blocks go as one block of the platform
// each...
template <Combine Op>
struct BlockRow {
    u16 n;
    void operator()(Platform& io, u16 off, FarPtr src) const { io.fbBlock<Op>(off, n, src); }
};

// ...the others byte by byte, each shifted across two frame bytes: each
// byte read before the write that follows it. The last two source bytes
// stand in acc, the newer low; the frame byte takes the eight bits that the
// shift right by s leaves in its low byte.
template <class Op>
struct ShiftedRow {
    u16 n;
    u8 s;
    bool lead, tail;
    void operator()(Platform& io, u16 off, FarPtr src) const {
        u16 acc = lead ? io.farRead8({u16(src.off - 1), src.seg}) : 0;
        for (u16 k = n; k != 0; --k, src.off = u16(src.off + 1), off = u16(off + 1)) {
            acc = u16(acc << 8 | io.farRead8(src));
            Op::byte(io, off, u8(acc >> s));
        }
        if (tail) Op::byte(io, off, u8(acc << (8 - s)));
    }
};

// The rows of r walked down by the frame position: the bank of the first
// selected, then written where the row step changes it, or, with EachRow,
// before every row, as a call per row would.
template <bool EachRow, class Rows>
void walkRows(Platform& io, BitmapRows& r, const Rows& rows) {
    FramePos p = bytePos(r.off, r.bank);
    io.portOut(kPortBank, p.bank());
    FarPtr src = r.src;
    for (u16 n = r.rows;;) {
        rows(io, p.off, src);
        if (--n == 0) break;
        src.off = u16(src.off + r.stride);
        if (!EachRow) {
            rowDown(io, p);
            continue;
        }
        rowDown(p);
        io.portOut(kPortBank, p.bank());
    }
    r.rows = 0;
}

template <class Rows>
void walkRows(Platform& io, BitmapRows& r, const Rows& rows) {
    if (r.flags & BitmapRows::kEachRow) walkRows<true>(io, r, rows);
    else walkRows<false>(io, r, rows);
}

template <class Op>
void shiftedRows(Platform& io, BitmapRows& r) {
    walkRows(io, r, ShiftedRow<Op>{r.count, r.shift, bool(r.flags & BitmapRows::kLead),
                                   bool(r.flags & BitmapRows::kTail)});
}

}  // namespace

void reference::bitmapRows(Platform& io, BitmapRows& r) {
    const bool invert = r.flags & BitmapRows::kInvert;
    if (r.flags & BitmapRows::kBlocks) {
        if (invert) walkRows(io, r, BlockRow<Combine::Xor>{r.count});
        else walkRows(io, r, BlockRow<Combine::Or>{r.count});
        return;
    }
    if (invert) shiftedRows<InvertPixels>(io, r);
    else shiftedRows<SetPixels>(io, r);
}

void BlitBitmap(Driver& d, FarPtr bits, i32 n, i32 bytes, i32 stride, i32 devX, i32 devY, bool eachRow) {
    if (n <= 0 || bytes <= 0) return;
    // The rows r0 to r1 - 1 lie on the screen.
    const i32 r0 = devY < 0 ? -devY : 0;
    const i32 below = i32(devMaxY) + 1 - devY;
    const i32 r1 = n < below ? n : below;
    if (r0 >= r1) return;
    // Frame bytes bx + j of each row: one per bitmap byte, and one more for
    // the bits shifted out of the last when the bitmap starts within a byte.
    const i32 bx = devX >> 3;
    const u8 s = u8(devX & 7);
    const i32 span = s ? bytes + 1 : bytes;
    const i32 j0 = bx < 0 ? -bx : 0;
    const i32 right = i32(kRowBytes) - bx;
    const i32 j1 = span < right ? span : right;
    if (j0 >= j1) return;

    // Source bytes j0 to last - 1 of each row, from the first row on the screen.
    const i32 last = j1 < bytes ? j1 : bytes;
    const u16 row = u16(devY + r0);
    const FarPtr rows = {u16(bits.off + r0 * stride), bits.seg};
    u8 flags = d.mode.clear ? 0 : BitmapRows::kInvert;
    if (eachRow) flags |= BitmapRows::kEachRow;
    // Blocks for rows inside their segment, in memory apart from the
    // window's; any other source byte by byte, wrapping within its segment
    // (shifted by 0).
    const u32 reach = u32(r1 - r0 - 1) * u32(stride) + u32(j1);
    const u32 from = (u32(rows.seg) << 4) + rows.off;
    if (!s && u32(rows.off) + reach <= 0x10000 && (from >= 0xB0000 || from + reach <= 0xA0000)) flags |= BitmapRows::kBlocks;
    else {
        if (j0) flags |= BitmapRows::kLead;
        if (last != j1) flags |= BitmapRows::kTail;
    }
    BitmapRows r = {{u16(rows.off + j0), rows.seg}, u16(stride), u16(r1 - r0), u16(rowOffset(row) + bx + j0), u16(last - j0), rowBank(row), s,
                    flags, 0};
    d.bankShadow = rowBank(eachRow ? u16(row + r.rows - 1) : row);
    bitmapRows(d.io, r);
}

}  // namespace gm
