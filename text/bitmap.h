// Monochrome bitmaps from the host's memory, in eight orientations, clipped
// to the window by whole rows and whole bytes.
#pragma once

#include "core/state.h"

namespace gm {

void PutBitmap(Driver& d, FarPtr bits, i16 rows, i16 bytesPerRow, i16 dx, i16 dy, i16 srcMaxX, i16 srcMaxY,
               u8 orient);

// The turn OrientBitmap gives the source, after the flip of the codes with
// bit 2 set: 0 none, 1 a quarter counter-clockwise, 2 a half, 3 a quarter
// clockwise.
constexpr u8 turnOf(u8 orient) {
    if (orient & 4) return u8((orient ^ 2) & 3);
    return orient == 1 || orient == 3 ? orient : 2;
}

// The bitmap to draw: where it lies, and how many bytes from there belong
// to it (its buffer's room), so that no read leaves it.
struct BitmapSource {
    FarPtr bits;
    u32 room;
};

// Where OrientBitmap leaves orientation orient (not 0): WorkBuffer byte 0,
// or byte 8192 when the flipped copy is the result.
BitmapSource orientedBitmap(const Driver& d, u8 orient);

// True when there is a WorkBuffer and the source of srcMaxX + 1 by
// srcMaxY + 1 pixels, the area OrientBitmap clears and its result all fit
// their places: the source within its segment, the rest within their halves.
bool orientationFits(const Driver& d, FarPtr bits, i16 srcMaxX, i16 srcMaxY);

// Builds the bitmap of orientation orient (not 0) in the WorkBuffer.
void OrientBitmap(Driver& d, FarPtr bits, i16 srcMaxX, i16 srcMaxY, u8 orient);

// Combines n rows of bytes bytes each, stride bytes apart from bits on,
// into the frame buffer with the first row's leftmost pixel at (devX, devY),
// rows going down: the bank selected for the first row and switched by the
// row step, or, with eachRow, selected for every row. Rows and bytes that
// fall off the screen are skipped.
void BlitBitmap(Driver& d, FarPtr bits, i32 n, i32 bytes, i32 stride, i32 devX, i32 devY, bool eachRow);

// What bitmapRows combines into the window: rows rows (at least one) down
// from the row whose first byte drawn is at window offset off, its bank
// (kBank0 or kBank1) as the bank register takes it, the source's rows
// stride bytes apart from src on, by OR or, with kInvert, XOR. The bank is
// written first, then where the row step changes it, or with kEachRow
// before every row. With kBlocks, count source bytes a row go as they are
// (none passing offset FFFFh, apart from the window). Else each row's
// count source bytes (wrapping within the segment) are shifted right by
// shift (0 to 7) across the frame bytes, each read before the write that
// follows it: the bits shifted in come from the byte before src's with
// kLead, else are 0, and with kTail one more frame byte takes what is
// shifted out of the last. On return rows is 0; the rest is as given.
struct BitmapRows {
    FarPtr src;
    u16 stride, rows, off, count;
    u8 bank, shift, flags, unused;
    static constexpr u8 kInvert = 1, kEachRow = 2, kBlocks = 4, kLead = 8, kTail = 16;
};

namespace reference {
void bitmapRows(Platform& io, BitmapRows& r);
}

inline void bitmapRows(Platform& io, BitmapRows& r) {
#ifdef GM_KERNEL_BITMAP_ROWS
    (void)io;
    kernels::bitmapRows(r);
#else
    reference::bitmapRows(io, r);
#endif
}

// Each byte with its eight bits in the other order.
struct ByteTable {
    u8 bytes[256];
};
constexpr ByteTable makeByteReversed() {
    ByteTable t{};
    for (u16 b = 0; b < 256; ++b)
        for (u8 i = 0; i < 8; ++i)
            if (b & (1 << i)) t.bytes[b] = u8(t.bytes[b] | 0x80 >> i);
    return t;
}
inline constexpr ByteTable ByteReversed = makeByteReversed();

// What halfTurn builds: rows rows (at least one) of pitch bytes, each the
// source row it reads, from src on, read from its end: result byte j the
// eight source pixels from pixel 8 pitch - 1 - shift - 8 j leftwards (0
// left of the row's first), written from out (the result row's last byte)
// down. From one row to the next, src moves pitch bytes back (up the
// source) and out pitch bytes on. Source and result lie apart, neither
// passing offset FFFFh. left counts a row's bytes. On return rows and left
// are 0; the rest is as given.
struct HalfTurn {
    FarPtr src, out;
    u16 rows, pitch;
    u8 shift, unused;
    u16 left;
};

// What flipRows copies: rows rows (at least one) of pitch bytes from src
// (the source's last row) up to dst (the copy's first row) down; the two
// lie apart, neither passing offset FFFFh. On return rows is 0; the rest is
// as given.
struct FlipRows {
    FarPtr src, dst;
    u16 rows, pitch;
};

namespace reference {
void halfTurn(Platform& io, HalfTurn& t);
void flipRows(Platform& io, FlipRows& f);
}  // namespace reference

inline void halfTurn(Platform& io, HalfTurn& t) {
#ifdef GM_KERNEL_ORIENT_ROWS
    (void)io;
    kernels::halfTurn(t, ByteReversed.bytes);
#else
    reference::halfTurn(io, t);
#endif
}
inline void flipRows(Platform& io, FlipRows& f) {
#ifdef GM_KERNEL_ORIENT_ROWS
    (void)io;
    kernels::flipRows(f);
#else
    reference::flipRows(io, f);
#endif
}

// Eight bytes of far memory, step bytes apart from p on (offsets wrap
// within the segment): read into hi and lo, the first at the top of hi, p
// moved on past them (gather8); or written from them in the same order
// (scatter8). The DOS image may run them as kernels (GM_KERNEL_GATHER8).
namespace reference {
inline void gather8(Platform& io, FarPtr& p, u16 step, u32& hi, u32& lo) {
    hi = lo = 0;
    for (u16 i = 0; i < 4; ++i, p.off = u16(p.off + step)) hi = hi << 8 | io.farRead8(p);
    for (u16 i = 0; i < 4; ++i, p.off = u16(p.off + step)) lo = lo << 8 | io.farRead8(p);
}
inline void scatter8(Platform& io, FarPtr p, u16 step, u32 hi, u32 lo) {
    for (u16 i = 0; i < 4; ++i, p.off = u16(p.off + step)) io.farWrite8(p, u8(hi >> (24 - 8 * i)));
    for (u16 i = 0; i < 4; ++i, p.off = u16(p.off + step)) io.farWrite8(p, u8(lo >> (24 - 8 * i)));
}
}  // namespace reference

inline void gather8(Platform& io, FarPtr& p, u16 step, u32& hi, u32& lo) {
#ifdef GM_KERNEL_GATHER8
    (void)io;
    kernels::gather8(p, step, hi, lo);
#else
    reference::gather8(io, p, step, hi, lo);
#endif
}
inline void scatter8(Platform& io, FarPtr p, u16 step, u32 hi, u32 lo) {
#ifdef GM_KERNEL_GATHER8
    (void)io;
    kernels::scatter8(p, step, hi, lo);
#else
    reference::scatter8(io, p, step, hi, lo);
#endif
}

}  // namespace gm
