// Solid rectangles: cleared, filled (by the write mode) and inverted.
#pragma once

#include "core/state.h"

namespace gm {

void ClearRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2);
void FillRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2);
void InvertRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2);

// The rasters, in device coordinates with X1 <= X2 and Y1 <= Y2; the part
// off the screen is skipped.
void DeviceClearRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2);
void DeviceFillRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2);
void DeviceInvertRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2);

}  // namespace gm
