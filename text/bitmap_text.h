// Text in the 8 x 8 bitmap font, and the identification line.
#pragma once

#include "core/state.h"
#include "text/text_string.h"

namespace gm {

void TextAt(Driver& d, const TextString& text, i16 x, i16 y);
void TextRel(Driver& d, const TextString& text, i16 dx, i16 dy);
void TextAtZ(Driver& d, u16 maxLen, FarPtr text, i16 x, i16 y);
void TextRelZ(Driver& d, u16 maxLen, FarPtr text, i16 dx, i16 dy);
void ShowIdent(Driver& d);

// Draws the string with the bottom-left pixel of its first cell at the
// current position; only at scale 1.
void DrawBitmapText(Driver& d, const TextString& text);

// Draws characters i to end - 1 of the string, the first with the
// bottom-left pixel of its cell at device pixel (devX, devY), each next one 8
// pixels right, as DrawGlyph draws them.
void DrawCells(Driver& d, const TextString& text, u8 i, u8 end, i16 devX, i16 devY);

// Draws character c (bit 7: a bar two rows above the cell) with the
// bottom-left pixel of its cell at device pixel (devX, devY). Rows and bytes
// that fall off the screen are skipped.
void DrawGlyph(Driver& d, i16 devX, i16 devY, u8 c);

}  // namespace gm
