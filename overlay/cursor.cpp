#include "overlay/cursor.h"

#include "adapter/frame_buffer.h"
#include "geometry/mapping.h"
#include "geometry/rectangles.h"
#include "overlay/arrow.h"

namespace gm {

namespace {

// Row r of the arrow shifted right by s columns over two bytes: byte k keeps
// the pixels under keep[k] and sets those under set[k]. The mask takes 1 bits
// in on both sides, so that every pixel outside the cell is kept. With s = 0
// the first byte is the row as it stands and the second is not used.
struct ArrowBytes {
    u8 keep[2], set[2];
};
ArrowBytes shiftedRow(u8 r, u8 s) {
    const u8 mask = ArrowMask[r], shape = ArrowShape[r];
    const u8 outside = u8(0xFF >> s);  // the columns right of the cell in byte 2
    return {{u8((mask >> s) | ~outside), u8((mask << (8 - s)) | outside)},
            {u8(shape >> s), u8(shape << (8 - s))}};
}

// The arrow at a world point, where it fits: left of or above the window,
// or too near the right or bottom edge of the screen, it is not drawn.
// Device coordinates are taken as unsigned, so that a point mapped left of
// or above the screen does not fit either.
bool showArrow(Driver& d, i16 x, i16 y) {
    if (i16(x - d.st.winXMin) < 0 || i16(y - d.st.winYMin) < 0) return false;
    const u16 devX = WorldToDeviceX(d, x), devY = WorldToDeviceY(d, y);
    if (devX > devMaxX - 7 || devY >= devMaxY) return false;
    const u16 room = u16(devMaxY - devY);  // rows above the last one of the screen
    DrawArrow(d, u8(room < kArrowRows ? room : kArrowRows), devX, devY);
    return true;
}

}  // namespace

void DrawCrosshair(Driver& d, i16 x, i16 y, i16 size) {
    if (size == 0) return;
    InvertRect(d, x, i16(y - size), x, i16(y + size));
    InvertRect(d, i16(x - size), y, i16(x + size), y);
}

void DrawArrow(Driver& d, u8 rows, u16 devX, u16 devY) {
    if (rows == 0 || rows > kArrowRows) return;
    ArrowSave& a = d.st.arrowSave;
    const u8 s = u8(devX & 7);
    FramePos c = PixelByte(d, devX, devY);
    a.bank = c.bank();
    a.offset = c.off;
    a.bytesPerRow = s ? 2 : 1;
    a.rows = rows;
    u8* saved = a.saved;
    for (u8 r = 0;;) {
        const ArrowBytes row = shiftedRow(r, s);
        for (u8 k = 0; k < a.bytesPerRow; ++k) {
            const u16 off = u16(c.off + k);
            const u8 old = d.io.fbRead(off);
            *saved++ = old;
            d.io.fbByte<Combine::Store>(off, u8((old & row.keep[k]) | row.set[k]));
        }
        if (++r == rows) return;
        rowDown(d.io, c);
    }
}

void RestoreArrow(Driver& d) {
    const ArrowSave& a = d.st.arrowSave;
    if (a.rows == 0) return;
    SelectBank(d, a.bank);
    FramePos c = bytePos(a.offset, a.bank);
    const u8* saved = a.saved;
    for (u8 r = 0;;) {
        u16 off = c.off;
        for (u8 k = a.bytesPerRow; k != 0; --k, ++off) d.io.fbByte<Combine::Store>(off, *saved++);
        if (++r == a.rows) return;
        rowDown(d.io, c);
    }
}

void PlaceCursor(Driver& d, u8 show, i16 x, i16 y) {
    DrawState& s = d.st;
    if (s.cursorStyle != 0) {
        if (s.cursorShown) {
            DrawCrosshair(d, s.cursorX, s.cursorY, s.crossSize);
            s.cursorShown = 0;
        }
        if (show) {
            s.cursorX = x;
            s.cursorY = y;
            DrawCrosshair(d, x, y, s.crossSize);
            s.cursorShown = 1;
        }
        return;
    }
    if (s.cursorShown) {
        RestoreArrow(d);
        s.cursorShown = 0;
    }
    if (show && showArrow(d, x, y)) s.cursorShown = 1;
}

void SetCursorStyle(Driver& d, u8 style, i16 size) {
    PlaceCursor(d, 0, 0, 0);
    d.st.cursorStyle = style;
    d.st.crossSize = size;
}

}  // namespace gm
