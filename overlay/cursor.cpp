#include "overlay/cursor.h"

#include "adapter/frame_buffer.h"
#include "geometry/mapping.h"
#include "geometry/rectangles.h"
#include "overlay/arrow.h"

namespace gm {

namespace {

// The arrow's rows from position c down, each saved into a.saved and
// drawn as (old AND mask) OR shape. Shifted right by s columns (s > 0) a
// row covers two bytes: the row as a 16-bit word, its left byte high, moved
// right by s, with 1 bits taken into the mask on both sides, so that every
// pixel outside the cell is kept.
template <bool Shifted>
void arrowRows(Driver& d, ArrowSave& a, FramePos c, u8 s) {
    for (u8 r = 0;;) {
        const u8 mask = ArrowMask[r], shape = ArrowShape[r];
        if (Shifted) {
            const u16 keep = u16(~(u16(u8(~mask)) << 8 >> s)), set = u16(shape << 8 >> s);
            const u8 left = d.io.fbRead(c.off), right = d.io.fbRead(u16(c.off + 1));
            a.saved[2 * r] = left;
            a.saved[2 * r + 1] = right;
            d.io.fbByte<Combine::Store>(c.off, u8((left & (keep >> 8)) | (set >> 8)));
            d.io.fbByte<Combine::Store, 1>(c.off, u8((right & keep) | set));
        } else {
            const u8 old = d.io.fbRead(c.off);
            a.saved[r] = old;
            d.io.fbByte<Combine::Store>(c.off, u8((old & mask) | shape));
        }
        if (++r == a.rows) return;
        rowDown(d.io, c);
    }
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
    const FramePos c = PixelByte(d, devX, devY);
    a.bank = c.bank();
    a.offset = c.off;
    a.bytesPerRow = s ? 2 : 1;
    a.rows = rows;
    if (s) arrowRows<true>(d, a, c, s);
    else arrowRows<false>(d, a, c, s);
}

void RestoreArrow(Driver& d) {
    const ArrowSave& a = d.st.arrowSave;
    if (a.rows == 0) return;
    SelectBank(d, a.bank);
    FramePos c = bytePos(a.offset, a.bank);
    const u8* saved = a.saved;
    for (u8 r = 0;;) {
        d.io.fbByte<Combine::Store>(c.off, *saved++);
        if (a.bytesPerRow == 2) d.io.fbByte<Combine::Store, 1>(c.off, *saved++);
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
