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
    // The cells drawn, worked out once: from the first that starts at
    // winXMin or right of it, up to the first that reaches past winXMax.
    const i32 skipped = x0 < s.winXMin ? (s.winXMin - x0 + 7) >> 3 : 0;
    const i32 fit = s.winXMax - 8 - x0 < 0 ? 0 : ((s.winXMax - 8 - x0) >> 3) + 1;
    const u8 first = skipped < n ? u8(skipped) : n, end = fit < n ? u8(fit) : n;
    if (first >= end) return;
    const i16 devX = i16(x0 - s.winXMin + s.orgX), devY = i16(y0 - s.winYMin + s.orgY);
    DrawCells(d, text, first, end, i16(devX + 8 * first), devY);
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
