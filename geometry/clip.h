// Cutting segments to the world window (Cohen-Sutherland).
#pragma once

#include "core/state.h"

namespace gm {

struct WorldPoint {
    i16 x, y;
};

// Bits of a point's position against the window:
//   8  y > winYMax      4  y < winYMin (tested when 8 is clear)
//   2  x > winXMax      1  x < winXMin (tested when 2 is clear)
u8 Outcode(const Driver& d, WorldPoint p);

// Cuts p0-p1 to the window in place. False when nothing is visible, or when
// the cut cannot be computed in 16 bits (coordinates beyond the host's limits).
bool ClipSegment(const Driver& d, WorldPoint& p0, WorldPoint& p1);

}  // namespace gm
