// Solid and dashed lines in world coordinates, clipped to the window.
#pragma once

#include "driver/state.h"

namespace gm {

void Line(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2);
void LineRel(Driver& d, i16 dx, i16 dy);
void DashLine(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2);
void DashLineRel(Driver& d, i16 dx, i16 dy);

}  // namespace gm
