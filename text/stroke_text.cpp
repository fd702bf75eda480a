#include "text/stroke_text.h"

#include "geometry/lines.h"
#include "geometry/mapping.h"
#include "text/bitmap_text.h"
#include "text/stroke_font.h"

namespace gm {

namespace {

// 16-bit product of a font distance and the multiplier.
i16 times(i16 units, i16 m) { return i16(i32(units) * m); }

// Draws one glyph's strokes from the current position.
void strokeGlyph(Driver& d, const u8* code, i16 m) {
    for (; *code; ++code) {
        const StrokeMove& move = StrokeCodes.moves[*code - 1];
        const i16 dx = times(move.dx, m), dy = times(move.dy, m);
        if (*code <= kStrokeDraws) LineRel(d, dx, dy);
        else MoveRel(d, dx, dy);
    }
}

// The bar over a cell: along its top, one unit above the capitals.
void bar(Driver& d, i16 m) {
    const i16 x = d.st.curX, y = d.st.curY;
    MoveRel(d, 0, times(-8, m));
    LineRel(d, times(8, m), 0);
    MoveTo(d, x, y);
}

// Size 1 at scale 1 goes to the bitmap font, except a single character of
// code 20h or below, which has no bitmap glyph (or is the space).
bool bitmapPath(Driver& d, const TextString& text, i16 size) {
    if (size != 1 || d.st.scale != 1) return false;
    return !(textByte(d, text, 0) == 1 && textByte(d, text, 1) <= 0x20);
}

// The bitmap path, or the stroke path from the point set (or moved to).
void strokeFrom(Driver& d, const TextString& text, i16 x, i16 y, i16 size, bool relative) {
    if (bitmapPath(d, text, size)) {
        if (relative) TextRel(d, text, x, y);
        else TextAt(d, text, x, y);
        d.st.altGlyphNext = 0;
        return;
    }
    if (relative) MoveRel(d, x, y);
    else MoveTo(d, x, y);
    DrawStrokeText(d, text, size);
}

}  // namespace

void DrawStrokeText(Driver& d, const TextString& text, i16 size) {
    const i16 sx = d.st.curX, sy = d.st.curY;
    const u8 n = textByte(d, text, 0);
    if (n != 0 && size != 0) {
        i16 m = size, ox = 0, oy = 0;
        if (size < 0) {
            // Downward: each character 10 units below the last, at the same x.
            m = i16(-size);
            ox = times(-8, m);
            oy = times(10, m);
            MoveRel(d, i16(-ox), i16(-oy));
        }
        for (u16 i = 1; i <= n; ++i) {
            MoveRel(d, ox, oy);
            const u8 c = textByte(d, text, u8(i));
            if (c & 0x80) bar(d, m);
            const bool alternate = d.st.altGlyphNext;
            d.st.altGlyphNext = 0;
            strokeGlyph(d, strokeCodeList(c & 0x7F, alternate), m);
        }
    }
    MoveTo(d, sx, sy);
    d.st.altGlyphNext = 0;
}

void StrokeAt(Driver& d, const TextString& text, i16 x, i16 y, i16 size) {
    // The marker string 00h FFh asks for the alternate glyph next.
    if (textByte(d, text, 0) == 0 && textByte(d, text, 1) == 0xFF) {
        d.st.altGlyphNext = 1;
        return;
    }
    strokeFrom(d, text, x, y, size, false);
}

void StrokeRel(Driver& d, const TextString& text, i16 dx, i16 dy, i16 size) { strokeFrom(d, text, dx, dy, size, true); }

// The Z forms copy at every scale, then draw at the point set or moved to.
void StrokeAtZ(Driver& d, u16 maxLen, FarPtr text, i16 x, i16 y, i16 size) {
    MoveTo(d, x, y);
    StrokeRelZ(d, maxLen, text, 0, 0, size);
}

void StrokeRelZ(Driver& d, u16 maxLen, FarPtr text, i16 dx, i16 dy, i16 size) {
    MoveRel(d, dx, dy);
    StrokeAt(d, CopyToTextBuffer(d, maxLen, text), d.st.curX, d.st.curY, size);
}

}  // namespace gm
