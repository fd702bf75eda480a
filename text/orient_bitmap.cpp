#include "adapter/frame_buffer.h"
#include "text/bitmap.h"

namespace gm {

namespace {

constexpr u16 kHalfBytes = 0x2000;

u16 rowBytes(i16 maxPixel) { return u16(maxPixel / 8 + 1); }

}  // namespace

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
    const FarPtr out = d.st.workBuf;
    FarPtr source = bits;
    if (orient & 4) {
        // The source mirrored top to bottom, into the second half.
        const FarPtr flipped = d.st.workBufHalf;
        for (u16 r = 0; r < height; ++r)
            for (u16 j = 0; j < pitch; ++j)
                d.io.farWrite8({u16(flipped.off + r * pitch + j), flipped.seg},
                               d.io.farRead8({u16(bits.off + (height - 1 - r) * pitch + j), bits.seg}));
        source = flipped;
    }
    const u8 turn = turnOf(orient);
    if (turn == 0) return;  // the flipped copy is the result
    const u16 clearWords = u16((u16(u16(width + 8) * u16(height + 8)) / 8 + 1) / 2 + 1);
    d.io.farFillWords(out, clearWords, 0);

    // Each result byte gathered from its source pixels; pad bits stay 0.
    // Result row Y walks the source from the pixel of X = 0, a step a column:
    //   quarter counter-clockwise  D(X, Y) = S(srcMaxX - Y, X)
    //   half turn                  D(X, Y) = S(srcMaxX - X, srcMaxY - Y)
    //   quarter clockwise          D(X, Y) = S(Y, srcMaxY - X)
    const bool quarter = turn != 2;
    const u16 outRows = quarter ? width : height, outWidth = quarter ? height : width;
    const u16 outPitch = quarter ? rowBytes(srcMaxY) : pitch;
    // The source row's offset follows sy, a pitch a step.
    const i16 stepX = turn == 2 ? -1 : 0, stepY = turn == 1 ? 1 : turn == 3 ? -1 : 0;
    const u16 rowStep = u16(stepY * pitch);
    u16 at = out.off;
    for (u16 y = 0; y < outRows; ++y) {
        u16 sx = turn == 1 ? u16(srcMaxX - y) : turn == 3 ? y : u16(srcMaxX);
        const u16 sy = turn == 1 ? 0 : turn == 3 ? u16(srcMaxY) : u16(srcMaxY - y);
        u16 row = u16(source.off + sy * pitch);
        for (u16 x = 0; x < outPitch * 8; x = u16(x + 8), ++at) {
            u8 byte = 0;
            for (u8 b = 0; b < 8 && x + b < outWidth; ++b, sx = u16(sx + stepX), row = u16(row + rowStep))
                if (d.io.farRead8({u16(row + (sx >> 3)), source.seg}) & BitMask[sx & 7]) byte = u8(byte | BitMask[b]);
            if (byte) d.io.farWrite8({at, out.seg}, byte);
        }
    }
}

}  // namespace gm
