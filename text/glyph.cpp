#include "adapter/frame_buffer.h"
#include "text/bitmap_font.h"
#include "text/bitmap_text.h"

namespace gm {

namespace {

constexpr u8 kBarRow = 9;  // rows above the reference row

// The cell's one or two frame bytes in every row: byte column bx holds the
// glyph row shifted right by s, column bx + 1 what is shifted out of it.
struct CellColumns {
    i16 bx;
    u8 s;
    bool first, second;  // which of the two columns lie on the screen
};

CellColumns columnsOf(i16 devX) {
    const i16 bx = i16(devX >> 3);
    const u8 s = u8(devX & 7);
    return {bx, s, bx >= 0 && bx < i16(kRowBytes), s != 0 && bx + 1 >= 0 && bx + 1 < i16(kRowBytes)};
}

void putRow(Driver& d, u16 rowBase, const CellColumns& c, u8 bits) {
    const u16 off = u16(rowBase + c.bx);
    const u8 left = u8(bits >> c.s), right = u8(bits << (8 - c.s));
    if (c.first && left) Combine(d, off, left);
    if (c.second && right) Combine(d, u16(off + 1), right);
}

// Visits rows from the bottom of the cell upward: the first row reached by
// PixelAddress, every later one by RowUp.
class UpwardRows {
public:
    explicit UpwardRows(Driver& d) : d_(d) {}
    u16 at(i16 y) {
        if (!started_) {
            cursor_ = {PixelAddress(d_, 0, u16(y)), d_.bankShadow};
            started_ = true;
        } else {
            for (; y_ > y; --y_) RowUp(d_, cursor_);
        }
        y_ = y;
        return cursor_.offset;
    }

private:
    Driver& d_;
    FrameCursor cursor_{0, 0};
    i16 y_ = 0;
    bool started_ = false;
};

bool onScreenRow(i32 y) { return y >= 0 && y <= i32(devMaxY); }

}  // namespace

void DrawGlyph(Driver& d, i16 devX, i16 devY, u8 c) {
    const u8 g = c & 0x7F;
    if (g < kFirstGlyph) return;
    const u8* glyph = &BitmapFont.bytes[8 * (g - kFirstGlyph)];
    const CellColumns columns = columnsOf(devX);
    if (!columns.first && !columns.second) return;
    UpwardRows rows(d);
    for (u8 k = 0; k < 8; ++k)
        if (onScreenRow(devY - k)) putRow(d, rows.at(i16(devY - k)), columns, glyph[k]);
    // A bar row above the top of the screen is not drawn.
    if ((c & 0x80) && onScreenRow(devY - kBarRow)) putRow(d, rows.at(i16(devY - kBarRow)), columns, 0xFF);
}

}  // namespace gm
