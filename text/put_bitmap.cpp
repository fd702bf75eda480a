#include "geometry/mapping.h"
#include "text/bitmap.h"

namespace gm {

namespace {

// A footprint in world units: pixels times the scale, without 16-bit wrap.
// Beyond 2^17 units a bitmap covers every coordinate anyway.
i32 footprint(i32 pixels, i32 scale) {
    constexpr i32 kCap = 0x20000;
    return pixels > kCap / scale ? kCap : pixels * scale;
}

// A world overhang in device pixels, rounded up; none when not positive.
i32 overhang(i32 units, i32 scale) {
    if (units <= 0) return 0;
    return (units + scale - 1) / scale;
}

}  // namespace

void PutBitmap(Driver& d, FarPtr bits, i16 rows, i16 bytesPerRow, i16 dx, i16 dy, i16 srcMaxX, i16 srcMaxY,
               u8 orient) {
    const DrawState& s = d.st;
    const i16 x = i16(s.curX + dx), y = i16(s.curY + dy);
    MoveTo(d, x, y);
    if (rows < 1 || bytesPerRow < 1) return;  // no bitmap to draw
    const i32 scale = s.scale ? s.scale : 1;
    const i32 w = footprint(8 * bytesPerRow, scale), h = footprint(rows, scale);
    if (x > s.winXMax || y > s.winYMax || x + w < s.winXMin || y + h < s.winYMin) return;

    const i32 bottom = overhang(y + h - 1 - s.winYMax, scale), top = overhang(s.winYMin - y, scale);
    const i32 right = overhang(x + w - 1 - s.winXMax, scale), left = overhang(s.winXMin - x, scale);
    // Reductions rounded toward zero; the first row drawn is row top.
    const i32 devX = s.orgX + (x - s.winXMin) / scale, devY = s.orgY + (y - s.winYMin) / scale + top;
    const bool cut = left || right;  // whole bytes dropped at the sides
    const i32 leftBytes = (left + 7) / 8;
    const i32 bytes = bytesPerRow - leftBytes - (right + 7) / 8;
    const i32 n = rows - bottom - top;
    if (bytes <= 0 || n <= 0) return;

    // The bitmap must lie within its buffer: a nonzero orientation builds it
    // in the WorkBuffer from a source that fits.
    const BitmapSource source = orient ? orientedBitmap(d, orient) : BitmapSource{bits, 0x10000 - u32(bits.off)};
    if (u32(rows) * u32(bytesPerRow) > source.room) return;
    if (orient) {
        if (!orientationFits(d, bits, srcMaxX, srcMaxY)) return;
        OrientBitmap(d, bits, srcMaxX, srcMaxY, orient);
    }
    const FarPtr first = {u16(source.bits.off + bytesPerRow * top + leftBytes), source.bits.seg};
    // Cut at the sides, each row is drawn as a bitmap of its own.
    if (cut) BlitBitmap(d, first, n, bytes, bytesPerRow, devX + 8 * leftBytes, devY, true);
    else BlitBitmap(d, first, n, bytesPerRow, bytesPerRow, devX, devY, false);
}

}  // namespace gm
