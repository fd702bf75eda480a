#include "core/texts.h"
#include "text/bitmap_text.h"

namespace gm {

namespace {

// Drawn after identText on the same line; its CR and LF leave blank cells.
constexpr char versionText[] = "   V4.02   12-FEB-91\r\n";
static_assert(sizeof identText == 54 + 1 && sizeof versionText == 22 + 1);

constexpr i16 kIdentRow = 28;  // device row of the cells' bottom row

// The cells of a text up to its first byte whose low 7 bits are zero,
// without bars; returns the next cell's x.
i16 identLine(Driver& d, const char* text, i16 devX) {
    for (; *text & 0x7F; ++text, devX = i16(devX + 8)) DrawGlyph(d, devX, kIdentRow, u8(*text & 0x7F));
    return devX;
}

}  // namespace

void ShowIdent(Driver& d) { identLine(d, versionText, identLine(d, identText, 0)); }

}  // namespace gm
