#include "text/stroke_text.h"

#include "geometry/lines.h"
#include "geometry/mapping.h"
#include "text/bitmap_text.h"
#include "text/stroke_font.h"

namespace gm {

namespace {

// 16-bit product of a font distance and the multiplier.
i16 times(i16 units, i16 m) { return i16(i32(units) * m); }

// LineRel(dx, dy). A stroke with both ends in the window at scale 1 maps
// to the device unchanged and needs no clip, so it goes straight to the
// device with the stroke's pixels and port writes; its ends go in either
// order, as the device draws a row or a column the same from either end.
// Any other stroke takes the world path.
void stroke(Driver& d, i16 dx, i16 dy) {
    auto& s = d.st;
    // The ends' offsets into the window, which lie within its width and
    // height just where the ends lie in a window the right way round.
    const u16 w = u16(s.winXMax - s.winXMin), h = u16(s.winYMax - s.winYMin);
    const u16 a = u16(s.curX - s.winXMin), b = u16(s.curY - s.winYMin), c = u16(a + dx), e = u16(b + dy);
    if (s.scale != 1 || s.winXMin > s.winXMax || s.winYMin > s.winYMax || a > w || b > h || c > w || e > h)
        return LineRel(d, dx, dy);
    s.curX = i16(s.curX + dx);
    s.curY = i16(s.curY + dy);
    DrawSegment(d, {u16(a + s.orgX), u16(b + s.orgY), u16(c + s.orgX), u16(e + s.orgY)});
}

// Where a glyph's strokes reach, in font units from the glyph's start: the
// least and the greatest x and y of their ends over every glyph and the bar.
struct StrokeReach {
    i16 lo[2], hi[2];
};
constexpr StrokeReach strokeReach() {
    StrokeReach r{{0, -8}, {8, -8}};  // the bar, from (0, -8) to (8, -8)
    for (u16 slot = 0; slot < 128 + 32; ++slot) {
        i16 at[2] = {0, 0};
        for (const u8* code = strokeCodeList(u8(slot & 0x7F), slot >= 128); *code; ++code) {
            const bool draws = *code <= kStrokeDraws;
            for (u8 k = 0; k < 2; ++k) {
                const i16 from = at[k];
                at[k] = i16(at[k] + (k ? StrokeCodes.moves[*code - 1].dy : StrokeCodes.moves[*code - 1].dx));
                if (!draws) continue;
                const i16 lo = from < at[k] ? from : at[k], hi = from < at[k] ? at[k] : from;
                if (lo < r.lo[k]) r.lo[k] = lo;
                if (hi > r.hi[k]) r.hi[k] = hi;
            }
        }
    }
    return r;
}
inline constexpr StrokeReach kStrokeReach = strokeReach();

// Where a glyph may start for the ends of its strokes, m world units a font
// unit, to lie in the window at scale 1: x from x0 to x1 and y from y0 to
// y1. None when the scale is not 1, or m is not positive (a size of -32768
// leaves m negative).
struct GlyphStarts {
    i32 x0, x1, y0, y1;
};
GlyphStarts glyphStarts(const DrawState& s, i16 m) {
    if (s.scale != 1 || m <= 0) return {1, 0, 1, 0};
    return {s.winXMin - i32(m) * kStrokeReach.lo[0], s.winXMax - i32(m) * kStrokeReach.hi[0],
            s.winYMin - i32(m) * kStrokeReach.lo[1], s.winYMax - i32(m) * kStrokeReach.hi[1]};
}

// Draws one glyph's strokes from the current position. When the whole glyph
// lies in the window at scale 1 its pen goes in device coordinates, each
// stroke straight to the device as stroke() would send it, and the position
// takes the glyph's move at the end.
void strokeGlyph(Driver& d, const u8* code, i16 m, const GlyphStarts& in) {
    auto& s = d.st;
    if (s.curX < in.x0 || s.curX > in.x1 || s.curY < in.y0 || s.curY > in.y1) {
        for (; *code; ++code) {
            const StrokeMove& move = StrokeCodes.moves[*code - 1];
            const i16 dx = times(move.dx, m), dy = times(move.dy, m);
            if (*code <= kStrokeDraws) stroke(d, dx, dy);
            else MoveRel(d, dx, dy);
        }
        return;
    }
    const u16 x0 = u16(s.curX - s.winXMin + s.orgX), y0 = u16(s.curY - s.winYMin + s.orgY);
    u16 x = x0, y = y0;
    for (; *code; ++code) {
        const StrokeMove& move = StrokeCodes.moves[*code - 1];
        const u16 x1 = u16(x + times(move.dx, m)), y1 = u16(y + times(move.dy, m));
        if (*code <= kStrokeDraws) DrawSegment(d, {x, y, x1, y1});
        x = x1;
        y = y1;
    }
    MoveRel(d, i16(x - x0), i16(y - y0));
}

// The bar over a cell: along its top, one unit above the capitals.
void bar(Driver& d, i16 m) {
    const i16 x = d.st.curX, y = d.st.curY;
    MoveRel(d, 0, times(-8, m));
    stroke(d, times(8, m), 0);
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
        const GlyphStarts in = glyphStarts(d.st, m);
        for (u16 i = 1; i <= n; ++i) {
            MoveRel(d, ox, oy);
            const u8 c = textByte(d, text, u8(i));
            if (c & 0x80) bar(d, m);
            const bool alternate = d.st.altGlyphNext;
            d.st.altGlyphNext = 0;
            strokeGlyph(d, strokeCodeList(c & 0x7F, alternate), m, in);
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
