// The cursor: an arrow drawn over the picture with its own save-under, or a
// crosshair of two inverted one-pixel-wide rectangles.
#pragma once

#include "core/state.h"

namespace gm {

// Takes the cursor away if it is shown; if show is nonzero, draws it at the
// world point (x, y).
void PlaceCursor(Driver& d, u8 show, i16 x, i16 y);

// Takes the cursor away if it is shown, then sets the style (0 arrow, any
// other value crosshair) and the crosshair's arm length in world units.
void SetCursorStyle(Driver& d, u8 style, i16 size);

// The crosshair at a world point: inverting it a second time takes it away.
void DrawCrosshair(Driver& d, i16 x, i16 y, i16 size);

// The arrow's first rows (1 to 15) with its tip on the device point, which
// the caller keeps where those rows fit on the screen; what it covers goes to
// ArrowSave.
void DrawArrow(Driver& d, u8 rows, u16 devX, u16 devY);

// Writes back what the last DrawArrow covered.
void RestoreArrow(Driver& d);

}  // namespace gm
