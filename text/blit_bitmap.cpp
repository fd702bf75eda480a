#include "adapter/frame_buffer.h"
#include "text/bitmap.h"

namespace gm {

void BlitBitmap(Driver& d, FarPtr bits, i32 n, i32 bytes, i32 devX, i32 devY) {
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

    FrameCursor c{PixelAddress(d, 0, u16(devY + r0)), d.bankShadow};
    for (i32 r = r0;;) {
        const u16 row = u16(bits.off + r * bytes);
        auto sourceByte = [&](i32 j) { return j < bytes ? d.io.farRead8({u16(row + j), bits.seg}) : u8(0); };
        u8 carry = s && j0 > 0 ? u8(sourceByte(j0 - 1) << (8 - s)) : 0;
        for (i32 j = j0; j < j1; ++j) {
            const u8 b = sourceByte(j);
            const u8 m = u8(b >> s | carry);
            carry = u8(b << (8 - s));
            if (m) Combine(d, u16(c.offset + bx + j), m);
        }
        if (++r == r1) return;
        RowDown(d, c);
    }
}

}  // namespace gm
