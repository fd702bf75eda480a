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
    if (!bits) return;
    const u16 off = u16(rowBase + c.bx);
    if (c.first) Combine(d, off, u8(bits >> c.s));
    if (c.second) Combine(d, u16(off + 1), u8(bits << (8 - c.s)));
}

}  // namespace

void DrawGlyph(Driver& d, i16 devX, i16 devY, u8 c) {
    const u8 g = c & 0x7F;
    if (g < kFirstGlyph) return;
    const CellColumns columns = columnsOf(devX);
    if (!columns.first && !columns.second) return;
    // Rows k of the cell, counted up from its reference row: the glyph's
    // bytes on 0 to 7, row 8 blank, the bar on 9. Only rows kLow to kHigh
    // lie on the screen; a bar above row 0 is not drawn.
    const i16 top = (c & 0x80) ? kBarRow : 7;
    const i16 kLow = devY > i16(devMaxY) ? i16(devY - devMaxY) : 0;
    const i16 kHigh = devY < top ? devY : top;
    if (kLow > kHigh) return;
    const u8* glyph = &BitmapFont.bytes[8 * (g - kFirstGlyph)];
    FrameCursor row{PixelAddress(d, 0, u16(devY - kLow)), d.bankShadow};
    for (i16 k = kLow;; ++k) {
        putRow(d, row.offset, columns, k < 8 ? glyph[k] : k == kBarRow ? 0xFF : 0);
        if (k == kHigh) return;
        RowUp(d, row);
    }
}

}  // namespace gm
