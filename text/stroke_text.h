// Scalable text in the stroke font, drawn stroke by stroke through LineRel;
// at size 1 and scale 1 handed to the bitmap font.
#pragma once

#include "core/state.h"
#include "text/text_string.h"

namespace gm {

void StrokeAt(Driver& d, const TextString& text, i16 x, i16 y, i16 size);
void StrokeRel(Driver& d, const TextString& text, i16 dx, i16 dy, i16 size);
void StrokeAtZ(Driver& d, u16 maxLen, FarPtr text, i16 x, i16 y, i16 size);
void StrokeRelZ(Driver& d, u16 maxLen, FarPtr text, i16 dx, i16 dy, i16 size);

// Draws the string at the current position, each font unit size world units
// (a negative size runs the text downward), and puts the position back.
void DrawStrokeText(Driver& d, const TextString& text, i16 size);

}  // namespace gm
