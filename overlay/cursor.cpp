#include "overlay/cursor.h"

#include "adapter/frame_buffer.h"
#include "geometry/mapping.h"
#include "geometry/rectangles.h"
#include "overlay/arrow.h"

namespace gm {

namespace {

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

namespace reference {

// Shifted right by s columns (s > 0) a row covers two bytes: the row as a
// 16-bit word, its left byte high, moved right by s, with 1 bits taken into
// the mask on both sides, so that every pixel outside the cell is kept.
void arrowRows(Platform& io, const ArrowRows& r, u8* saved) {
    FramePos c = bytePos(r.off, r.bank);
    const u8 s = r.shift;
    for (u8 k = 0;;) {
        const u8 mask = ArrowMask[k], shape = ArrowShape[k];
        if (s) {
            const u16 keep = u16(~(u16(u8(~mask)) << 8 >> s)), set = u16(shape << 8 >> s);
            const u8 left = io.fbRead(c.off), right = io.fbRead(u16(c.off + 1));
            *saved++ = left;
            *saved++ = right;
            io.fbByte<Combine::Store>(c.off, u8((left & (keep >> 8)) | (set >> 8)));
            io.fbByte<Combine::Store, 1>(c.off, u8((right & keep) | set));
        } else {
            const u8 old = io.fbRead(c.off);
            *saved++ = old;
            io.fbByte<Combine::Store>(c.off, u8((old & mask) | shape));
        }
        if (++k == r.rows) return;
        rowDown(io, c);
    }
}

void arrowBack(Platform& io, const ArrowRows& r, const u8* saved) {
    FramePos c = bytePos(r.off, r.bank);
    for (u8 k = 0;;) {
        io.fbByte<Combine::Store>(c.off, *saved++);
        if (r.shift) io.fbByte<Combine::Store, 1>(c.off, *saved++);
        if (++k == r.rows) return;
        rowDown(io, c);
    }
}

}  // namespace reference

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
#ifdef GM_KERNEL_ARROW_ROWS
    ArrowRows r{c.off, c.bank(), rows, s, 0, u16(reinterpret_cast<u32>(a.saved))};
    kernels::arrowRows(r);
#else
    reference::arrowRows(d.io, {c.off, c.bank(), rows, s, 0, 0}, a.saved);
#endif
}

void RestoreArrow(Driver& d) {
    const ArrowSave& a = d.st.arrowSave;
    if (a.rows == 0) return;
    SelectBank(d, a.bank);
    const u8 twoBytes = u8(a.bytesPerRow - 1);
#ifdef GM_KERNEL_ARROW_ROWS
    ArrowRows r{a.offset, a.bank, a.rows, twoBytes, 0, u16(reinterpret_cast<u32>(a.saved))};
    kernels::arrowBack(r);
#else
    reference::arrowBack(d.io, {a.offset, a.bank, a.rows, twoBytes, 0, 0}, a.saved);
#endif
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
