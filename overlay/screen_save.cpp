#include "overlay/screen_save.h"

#include "adapter/frame_buffer.h"

namespace gm {

namespace {

inline constexpr u16 kWorkBufferBytes = kWorkBufferParas * 16;
inline constexpr u16 kCaptureRowsMax = kWorkBufferBytes / kRowBytes;  // 182

FarPtr at(FarPtr p, u16 advance) { return {u16(p.off + advance), p.seg}; }

// Copies rows of count bytes each between the frame buffer, from c down, and
// far memory, from p on, without gaps; the bank of c's row is selected.
// Always inline: a call of its own took 26 of CaptureRows 0 1's 167
// instructions, and the image is 2 paragraphs smaller without it.
template <bool ToFrame>
[[gnu::always_inline]] inline void copyRows(Driver& d, FramePos c, u16 rows, u16 count, FarPtr p) {
    if (rows == 0 || u32(p.off) + u32(rows) * count > 0x10000) return;
    RowCopy r{c.off, c.bank(), ToFrame, rows, count, p};
#ifdef GM_KERNEL_ROW_COPY
    (void)d;
    kernels::copyRows(r);
#else
    reference::copyRows(d.io, r);
#endif
}

i16 atLeast(i16 v, i16 lo) { return v < lo ? lo : v; }
i16 atMost(i16 v, i16 hi) { return v > hi ? hi : v; }

}  // namespace

namespace reference {

// The loop ends where the far pointer reaches the end of the rows, so that
// no count of rows is kept beside the position.
void copyRows(Platform& io, RowCopy& r) {
    FramePos c = bytePos(r.off, r.bank);
    FarPtr p = r.far;
    const u16 end = u16(p.off + r.rows * r.count);
    for (;;) {
        if (r.toFrame) io.fbBlock<Combine::Store>(c.off, r.count, p);
        else io.fbCopyOut(c.off, r.count, p);
        p.off = u16(p.off + r.count);
        if (p.off == end) return;
        rowDown(io, c);
    }
}

}  // namespace reference

void SaveRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2) {
    DrawState& s = d.st;
    SavedRect& r = s.savedRect;
    s.savedValid = 0xFF;
    r = {};  // nothing saved until a part of the rectangle fits
    r.segment = kWindowSegment;
    if (s.workBuf.seg == 0) return;
    const i16 xa = atLeast(x1, 0), xb = atMost(x2, devMaxX);
    const i16 ya = atLeast(y1, 0), yb = atMost(y2, devMaxY);
    if (xa > xb || ya > yb) return;
    // Every byte from the one holding pixel xa to the one holding xb.
    const u16 bytesPerRow = u16((xb >> 3) - (xa >> 3) + 1);
    const u16 rows = u16(yb - ya + 1), fit = u16(kWorkBufferBytes / bytesPerRow);
    const FramePos c = PixelByte(d, u16(xa), u16(ya));
    r.offset = c.off;
    r.bank = c.bank();
    r.bytesPerRow = bytesPerRow;
    r.rows = rows < fit ? rows : fit;
    copyRows<false>(d, c, r.rows, bytesPerRow, s.workBuf);
}

void RestoreRect(Driver& d) {
    DrawState& s = d.st;
    if (s.savedValid == 0) return;
    s.savedValid = 0;
    const SavedRect& r = s.savedRect;
    if (s.workBuf.seg == 0 || r.rows == 0) return;
    SelectBank(d, r.bank);
    copyRows<true>(d, bytePos(r.offset, r.bank), r.rows, r.bytesPerRow, s.workBuf);
}

void CaptureRows(Driver& d, u16 firstRow, u16 rowCount, FarPtr out) {
    const FarPtr buf = d.st.workBuf;
    d.io.farWrite16(at(out, kCaptureOffset), buf.off);
    d.io.farWrite16(at(out, kCaptureSegment), buf.seg);
    d.io.farWrite16(at(out, kCaptureBytesPerRow), kRowBytes);
    if (buf.seg == 0) return;
    const u16 rows = rowCount < kCaptureRowsMax ? rowCount : kCaptureRowsMax;
    // The rows that lie on the screen, the first by its address.
    u16 copied = 0;
    if (firstRow <= devMaxY) {
        const u16 left = u16(devMaxY - firstRow + 1);
        copied = rows < left ? rows : left;
    }
    if (copied) copyRows<false>(d, PixelByte(d, 0, firstRow), copied, kRowBytes, buf);
    // The rows cut off at the bottom are zero bytes.
    if (copied != rows)
        d.io.farFillWords(at(buf, u16(copied * kRowBytes)), u16((rows - copied) * (kRowBytes / 2)), 0);
}

}  // namespace gm
