#include "adapter/frame_buffer.h"
#include "text/bitmap.h"

namespace gm {

namespace {

constexpr u16 kHalfBytes = 0x2000;

u16 rowBytes(i16 maxPixel) { return u16(maxPixel / 8 + 1); }

// A walk over the source's pixels: from a start point by a fixed step per
// result column. Each source byte is read once while the walk stays in it.
class SourceWalk {
public:
    SourceWalk(Driver& d, FarPtr bits, u16 pitch) : d_(d), bits_(bits), pitch_(pitch) {}
    void start(i16 x, i16 y, i8 stepX, i8 stepY) {
        x_ = x;
        y_ = y;
        stepX_ = stepX;
        stepY_ = stepY;
    }
    // The pixel under the walk, then one step on.
    bool next() {
        const u16 off = u16(bits_.off + y_ * pitch_ + (x_ >> 3));
        if (!cached_ || off != off_) {
            byte_ = d_.io.farRead8({off, bits_.seg});
            off_ = off;
            cached_ = true;
        }
        const bool set = byte_ & BitMask[x_ & 7];
        x_ = i16(x_ + stepX_);
        y_ = i16(y_ + stepY_);
        return set;
    }

private:
    Driver& d_;
    FarPtr bits_;
    u16 pitch_;
    i16 x_ = 0, y_ = 0;
    i8 stepX_ = 0, stepY_ = 0;
    u16 off_ = 0;
    u8 byte_ = 0;
    bool cached_ = false;
};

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
    SourceWalk walk(d, source, pitch);
    for (u16 y = 0; y < outRows; ++y) {
        if (turn == 1) walk.start(i16(srcMaxX - y), 0, 0, 1);
        else if (turn == 3) walk.start(i16(y), srcMaxY, 0, -1);
        else walk.start(srcMaxX, i16(srcMaxY - y), -1, 0);
        for (u16 j = 0, x = 0; j < outPitch; ++j) {
            u8 byte = 0;
            for (u8 b = 0; b < 8 && x < outWidth; ++b, ++x)
                if (walk.next()) byte = u8(byte | BitMask[b]);
            if (byte) d.io.farWrite8({u16(out.off + y * outPitch + j), out.seg}, byte);
        }
    }
}

}  // namespace gm
