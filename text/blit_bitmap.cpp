#include "adapter/frame_buffer.h"
#include "text/bitmap.h"

namespace gm {

namespace {

// The bytes of one row: frame bytes off + j for j0 <= j < j1, from source
// bytes src + j (j < bytes; the last frame byte of a shifted row gets only
// what is shifted out of the last source byte).
struct RowSpan {
    u16 j0, j1, bytes;
    u8 s;
};

// How a row's bytes reach the frame. A bitmap that starts on a byte
// boundary goes as one block of the platform's per row...
template <class Op>
struct BlockRow;
template <>
struct BlockRow<SetPixels> {
    static void row(Platform& io, u16 off, FarPtr src, u16 n) { io.fbBlock<Combine::Or>(off, n, src); }
};
template <>
struct BlockRow<InvertPixels> {
    static void row(Platform& io, u16 off, FarPtr src, u16 n) { io.fbBlock<Combine::Xor>(off, n, src); }
};
// (The row's first byte on the screen is where off and src point.)
template <class Op>
struct Blocks {
    u16 n;
    [[gnu::always_inline]] void operator()(Platform& io, u16 off, FarPtr src) const {
        BlockRow<Op>::row(io, off, src, n);
    }
};

// ...one that starts within a byte goes byte by byte, each shifted across
// two frame bytes, and so does one whose source may overlap the window or
// leave its segment (shifted by 0): each byte read before the write that
// follows it. The last two source bytes stand in acc, the newer low; the
// frame byte takes the eight bits that the shift right by s leaves in its
// low byte.
template <class Op>
void shiftedRow(Platform& io, u16 off, FarPtr src, const RowSpan& r) {
    const u8 s = r.s;
    u16 acc = r.j0 ? io.farRead8({u16(src.off + r.j0 - 1), src.seg}) : 0;
    const u16 last = r.j1 <= r.bytes ? r.j1 : r.bytes;
    // Source byte p and frame byte q of column j, from j0 to last.
    FarPtr p = {u16(src.off + r.j0), src.seg};
    u16 q = u16(off + r.j0);
    for (u16 k = u16(last - r.j0); k != 0; --k, p.off = u16(p.off + 1), q = u16(q + 1)) {
        acc = u16(acc << 8 | io.farRead8(p));
        Op::byte(io, q, u8(acc >> s));
    }
    if (last != r.j1) Op::byte(io, q, u8(acc << (8 - s)));
}

// Those rows are called, one routine for each mode.
struct CalledRows {
    void (*fn)(Platform&, u16, FarPtr, const RowSpan&);
    const RowSpan& r;
    [[gnu::always_inline]] void operator()(Platform& io, u16 off, FarPtr src) const { fn(io, off, src, r); }
};

// One row at off and the source's next row; false when it was the last.
template <class Rows>
[[gnu::always_inline]] inline bool rowAndNext(Platform& io, const Rows& rows, u16 off, FarPtr& src, u16 stride,
                                              u16& n) {
    rows(io, off, src);
    src.off = u16(src.off + stride);
    return --n != 0;
}

// Rows y to y + n - 1 (n >= 1), the source's rows stride bytes apart, the
// frame's from column bx: the bank of row y selected, then a loop of four
// rows, entered at y's place among them, that keeps the half of the window
// and the bank register's writes as code, as the row step makes them (a
// write on each step down from an odd row). With eachRow the bank is
// selected before each odd row too, as a call per row would.
template <class Rows>
void combineRows(Driver& d, const Rows& rows, FarPtr src, u16 stride, u16 n, u16 bx, u16 y, bool eachRow) {
    Platform& io = d.io;
    // With eachRow, an odd first row gets its bank from the loop.
    if (!eachRow || !(y & 1)) io.portOut(kPortBank, rowBank(y));
    d.bankShadow = rowBank(eachRow ? u16(y + n - 1) : y);
    u16 off = u16(kRowBytes * (y >> 2) + bx);  // the even row of y's pair
    switch (y & 3) {
        for (;;) {
        case 0:
            if (!rowAndNext(io, rows, off, src, stride, n)) return;
            [[fallthrough]];
        case 1:
            if (eachRow) io.portOut(kPortBank, kBank0);
            if (!rowAndNext(io, rows, u16(off + 0x8000), src, stride, n)) return;
            io.portOut(kPortBank, kBank1);
            [[fallthrough]];
        case 2:
            if (!rowAndNext(io, rows, off, src, stride, n)) return;
            [[fallthrough]];
        case 3:
            if (eachRow) io.portOut(kPortBank, kBank1);
            if (!rowAndNext(io, rows, u16(off + 0x8000), src, stride, n)) return;
            io.portOut(kPortBank, kBank0);
            off = u16(off + kRowBytes);
        }
    }
}

}  // namespace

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

    const RowSpan r = {u16(j0), u16(j1), u16(bytes), s};
    const FarPtr first = {u16(bits.off + r0 * stride), bits.seg};
    const u16 rows = u16(r1 - r0), column = u16(bx), row = u16(devY + r0);
    const bool set = d.mode.clear;
    // Blocks for rows inside their segment, in memory apart from the
    // window's; any other source byte by byte, wrapping within its segment.
    const u32 reach = u32(r1 - r0 - 1) * u32(stride) + u32(j1);
    const u32 from = (u32(first.seg) << 4) + first.off;
    if (!s && u32(first.off) + reach <= 0x10000 && (from >= 0xB0000 || from + reach <= 0xA0000)) {
        const FarPtr start = {u16(first.off + j0), first.seg};
        const u16 n = u16(j1 - j0), at = u16(column + j0);
        if (set) combineRows(d, Blocks<SetPixels>{n}, start, u16(stride), rows, at, row, eachRow);
        else combineRows(d, Blocks<InvertPixels>{n}, start, u16(stride), rows, at, row, eachRow);
        return;
    }
    const CalledRows called = {set ? shiftedRow<SetPixels> : shiftedRow<InvertPixels>, r};
    combineRows(d, called, first, u16(stride), rows, column, row, eachRow);
}

}  // namespace gm
