#include "text/bitmap_text.h"

#include "geometry/mapping.h"

namespace gm {

void DrawBitmapText(Driver& d, const TextString& text) {
    const DrawState& s = d.st;
    if (s.scale != 1) return;
    const u8 n = textByte(d, text, 0);
    if (n == 0) return;
    // Whole-string rejects, without 16-bit wrap: every cell drawn lies within
    // the window's rows y0 - 7 to y0.
    const i32 x0 = s.curX, y0 = s.curY;
    if (x0 + 8 * n < s.winXMin || x0 > s.winXMax || y0 > s.winYMax || y0 - 7 < s.winYMin) return;
    const i16 devX = i16(x0 - s.winXMin + s.orgX), devY = i16(y0 - s.winYMin + s.orgY);
    for (u8 i = 0; i < n; ++i) {
        const i32 x = x0 + 8 * i;
        if (x < s.winXMin) continue;   // cut at the left: skipped
        if (x + 8 > s.winXMax) break;  // at the right: this cell and the rest
        DrawGlyph(d, i16(devX + 8 * i), devY, textByte(d, text, u8(1 + i)));
    }
}

void TextAt(Driver& d, const TextString& text, i16 x, i16 y) {
    MoveTo(d, x, y);
    DrawBitmapText(d, text);
}

void TextRel(Driver& d, const TextString& text, i16 dx, i16 dy) {
    MoveRel(d, dx, dy);
    DrawBitmapText(d, text);
}

namespace {

// The Z forms at the point set or moved to: copied and drawn at scale 1 only.
void zeroTerminated(Driver& d, u16 maxLen, FarPtr text) {
    if (d.st.scale != 1) return;
    TextAt(d, CopyToTextBuffer(d, maxLen, text), d.st.curX, d.st.curY);
}

}  // namespace

void TextAtZ(Driver& d, u16 maxLen, FarPtr text, i16 x, i16 y) {
    MoveTo(d, x, y);
    zeroTerminated(d, maxLen, text);
}

void TextRelZ(Driver& d, u16 maxLen, FarPtr text, i16 dx, i16 dy) {
    MoveRel(d, dx, dy);
    zeroTerminated(d, maxLen, text);
}

}  // namespace gm
