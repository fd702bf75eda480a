#include "adapter/frame_buffer.h"
#include "text/bitmap.h"

namespace gm {

namespace {

constexpr u16 kHalfBytes = 0x2000;

u16 rowBytes(i16 maxPixel) { return u16(maxPixel / 8 + 1); }

FarPtr at(FarPtr p, u16 advance) { return {u16(p.off + advance), p.seg}; }

u32 linear(FarPtr p) { return (u32(p.seg) << 4) + p.off; }

// The reorientation a pixel at a time, each result byte gathered from its
// source pixels after the whole area is cleared: for a source that overlaps
// the WorkBuffer, whose bytes change as the result is built. Each result
// pixel reads its source pixel, in the order of the result's rows:
//   quarter counter-clockwise  D(X, Y) = S(srcMaxX - Y, X)
//   half turn                  D(X, Y) = S(srcMaxX - X, srcMaxY - Y)
//   quarter clockwise          D(X, Y) = S(Y, srcMaxY - X)
void turnByPixels(Driver& d, FarPtr source, i16 srcMaxX, i16 srcMaxY, u8 turn, u16 clearWords) {
    const u16 pitch = rowBytes(srcMaxX);
    FarPtr out = d.st.workBuf;
    d.io.farFillWords(out, clearWords, 0);
    const bool quarter = turn != 2;
    const u16 outRows = u16((quarter ? srcMaxX : srcMaxY) + 1), outWidth = u16((quarter ? srcMaxY : srcMaxX) + 1);
    for (u16 y = 0; y < outRows; ++y) {
        u8 byte = 0;
        for (u16 x = 0;;) {
            const u16 sx = turn == 1 ? u16(srcMaxX - y) : turn == 3 ? y : u16(srcMaxX - x);
            const u16 sy = turn == 1 ? x : turn == 3 ? u16(srcMaxY - x) : u16(srcMaxY - y);
            if (d.io.farRead8({u16(source.off + sy * pitch + (sx >> 3)), source.seg}) & BitMask[sx & 7])
                byte = u8(byte | BitMask[x & 7]);
            // Each result byte written once its pixels are read, if any is set.
            if (++x != outWidth && (x & 7)) continue;
            if (byte) d.io.farWrite8(out, byte);
            out.off = u16(out.off + 1);
            byte = 0;
            if (x == outWidth) break;
        }
    }
}

// The 8 x 8 pixels of eight rows (bit 7 the first column), rows 0 to 3 from
// the top of hi down, 4 to 7 in lo, turned about the main diagonal in place:
// byte i is then column i, its bit 7 from row 0.
struct Square {
    u32 hi, lo;
};

// Each stage swaps the bits of v that m marks with those shift places to
// their left: in hi and lo, 1 and then 2 places along the rows' diagonal,
// then 4 between the two halves. Both inlined: as calls, a 64 x 64 quarter
// turn runs 13 % more instructions on the image.
[[gnu::always_inline]] inline void swapBits(u32& v, u32 m, u8 shift) {
    const u32 t = (v ^ (v >> shift)) & m;
    v ^= t ^ (t << shift);
}

[[gnu::always_inline]] inline void transpose(Square& q) {
    swapBits(q.hi, 0x00AA00AAu, 7);
    swapBits(q.lo, 0x00AA00AAu, 7);
    swapBits(q.hi, 0x0000CCCCu, 14);
    swapBits(q.lo, 0x0000CCCCu, 14);
    const u32 t = (q.hi ^ (q.lo >> 4)) & 0x0F0F0F0Fu;
    q.hi ^= t;
    q.lo ^= t << 4;
}

// A quarter turn, eight by eight pixels at a time: byte column c of eight
// source rows turned about the diagonal gives byte column b of the eight
// result rows of the source columns 8c to 8c + 7. Counter-clockwise, result
// column X is source row X and result row Y source column srcMaxX - Y;
// clockwise, X is source row srcMaxY - X and Y source column Y. Rows past
// the source's read as zero, so the result's pad bits are 0; the source's
// pad columns have no result row.
void quarterTurn(Driver& d, FarPtr source, i16 srcMaxX, i16 srcMaxY, bool clockwise) {
    Platform& io = d.io;
    const u16 width = u16(srcMaxX + 1), height = u16(srcMaxY + 1), pitch = rowBytes(srcMaxX);
    const u16 outPitch = rowBytes(srcMaxY);
    // Source rows go down (counter-clockwise) or up from the first of each
    // block; result rows down (clockwise) or up from the first of each column.
    const u16 rowStep = clockwise ? u16(-pitch) : pitch, outStep = clockwise ? outPitch : u16(-outPitch);
    const u16 fullBlocks = u16(height >> 3);
    for (u16 c = 0; c < pitch; ++c) {
        const u16 columns = width - 8 * c < 8 ? u16(width - 8 * c) : 8;
        FarPtr from = at(source, u16((clockwise ? srcMaxY : 0) * pitch + c));
        FarPtr to = at(d.st.workBuf, u16((clockwise ? 8 * c : srcMaxX - 8 * c) * outPitch));
        Square q;
        if (columns == 8)
            for (u16 b = fullBlocks; b != 0; --b, to.off = u16(to.off + 1)) {
                gather8(io, from, rowStep, q.hi, q.lo);
                transpose(q);
                scatter8(io, to, outStep, q.hi, q.lo);
            }
        // The blocks cut by the source's last row or last column.
        for (u16 b = columns == 8 ? fullBlocks : 0; b < outPitch; ++b, to.off = u16(to.off + 1)) {
            const u16 rows = height - 8 * b < 8 ? u16(height - 8 * b) : 8;
            q = {0, 0};
            for (u16 k = 0; k < 8; ++k, from.off = u16(from.off + rowStep)) {
                q.hi = q.hi << 8 | q.lo >> 24;
                q.lo = q.lo << 8 | (k < rows ? io.farRead8(from) : 0);
            }
            transpose(q);
            FarPtr p = to;
            for (u16 i = 0; i < columns; ++i, p.off = u16(p.off + outStep)) {
                io.farWrite8(p, u8(q.hi >> 24));
                q.hi = q.hi << 8 | q.lo >> 24;
                q.lo <<= 8;
            }
        }
    }
}

}  // namespace

void reference::halfTurn(Platform& io, HalfTurn& t) {
    FarPtr src = t.src, out = t.out;
    for (; t.rows != 0; --t.rows) {
        u16 acc = 0;
        for (t.left = t.pitch; t.left != 0; --t.left, src.off = u16(src.off + 1), out.off = u16(out.off - 1)) {
            acc = u16(acc << 8 | io.farRead8(src));
            io.farWrite8(out, ByteReversed.bytes[u8(acc >> t.shift)]);
        }
        src.off = u16(src.off - 2 * t.pitch);
        out.off = u16(out.off + 2 * t.pitch);
    }
}

void reference::flipRows(Platform& io, FlipRows& f) {
    FarPtr src = f.src, dst = f.dst;
    for (; f.rows != 0; --f.rows, src.off = u16(src.off - f.pitch), dst.off = u16(dst.off + f.pitch))
        io.farCopy(dst, src, f.pitch);
}

BitmapSource orientedBitmap(const Driver& d, u8 orient) {
    if ((orient & 4) && turnOf(orient) == 0) return {d.st.workBufHalf, kHalfBytes};
    return {d.st.workBuf, 2 * kHalfBytes};
}

bool orientationFits(const Driver& d, FarPtr bits, i16 srcMaxX, i16 srcMaxY) {
    if (d.st.workBuf.seg == 0 || srcMaxX < 0 || srcMaxY < 0) return false;
    // The cleared area, and with it the result and the flipped copy, stays
    // within 8192 bytes when this product is at most 65527.
    if (i32(srcMaxX + 9) * (srcMaxY + 9) > 65527) return false;
    return u32(bits.off) + u32(srcMaxY + 1) * rowBytes(srcMaxX) <= 0x10000;
}

void OrientBitmap(Driver& d, FarPtr bits, i16 srcMaxX, i16 srcMaxY, u8 orient) {
    const u16 width = u16(srcMaxX + 1), height = u16(srcMaxY + 1), pitch = rowBytes(srcMaxX);
    // A source apart from the WorkBuffer is read as the result is built
    // and never changes; one that overlaps it is copied and turned in the
    // order of the plain rule, a byte and a pixel at a time.
    const u32 from = linear(bits), wb = linear(d.st.workBuf);
    const bool apart = from + u32(height) * pitch <= wb || from >= wb + 2 * kHalfBytes;
    FarPtr source = bits;
    if (orient & 4) {
        // The source mirrored top to bottom, into the second half.
        const FarPtr flipped = d.st.workBufHalf;
        if (apart) {
            FlipRows f = {at(bits, u16((height - 1) * pitch)), flipped, height, pitch};
            flipRows(d.io, f);
        } else {
            for (u16 r = 0; r < height; ++r) {
                const FarPtr to = at(flipped, u16(r * pitch)), row = at(bits, u16((height - 1 - r) * pitch));
                for (u16 j = 0; j < pitch; ++j) d.io.farWrite8(at(to, j), d.io.farRead8(at(row, j)));
            }
        }
        source = flipped;
    }
    const u8 turn = turnOf(orient);
    if (turn == 0) return;  // the flipped copy is the result
    const u16 clearWords = u16((u16(u16(width + 8) * u16(height + 8)) / 8 + 1) / 2 + 1);
    if (!apart) {
        turnByPixels(d, source, srcMaxX, srcMaxY, turn, clearWords);
        return;
    }
    // Every byte of the result is written, the pad bits 0; what the clear
    // covers past it is cleared first.
    const u16 built = u16((turn == 2 ? height : width) * (turn == 2 ? pitch : rowBytes(srcMaxY)));
    d.io.farFillWords(at(d.st.workBuf, u16(built & ~1u)), u16(clearWords - built / 2), 0);
    if (turn == 2) {
        // Result row Y is source row srcMaxY - Y read from its right end.
        HalfTurn t = {at(source, u16(srcMaxY * pitch)), at(d.st.workBuf, u16(pitch - 1)), height, pitch,
                      u8(7 - (srcMaxX & 7)), 0, 0};
        halfTurn(d.io, t);
    } else quarterTurn(d, source, srcMaxX, srcMaxY, turn == 3);
}

}  // namespace gm
