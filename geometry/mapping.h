// World coordinates to device pixels: the window, the scale, the origin and
// the current position.
#pragma once

#include "core/state.h"

namespace gm {

void SetWindow(Driver& d, i16 xMin, i16 yMin, i16 xMax, i16 yMax);
void SetOrigin(Driver& d, i16 x, i16 y);
u16 SetScale(Driver& d, u16 scale);
u16 GetScale(Driver& d);
void MoveTo(Driver& d, i16 x, i16 y);
void MoveRel(Driver& d, i16 dx, i16 dy);

// For points already inside the window.
u16 WorldToDeviceX(Driver& d, i16 x);
u16 WorldToDeviceY(Driver& d, i16 y);

// The number of device offsets the ScaleTable holds for scale s (s > 1).
u16 scaleTableValues(u16 s);

}  // namespace gm
