// The raster primitives in device coordinates: the pixel, the line and the
// dashed line. They combine by the write mode and do no mapping; pixels off
// the screen are skipped.
#pragma once

#include "core/state.h"

namespace gm {

// The device pixel.
void DevicePixel(Driver& d, u16 x, u16 y);

// The device line: a horizontal pair needs x1 <= x2, a vertical one y1 <= y2.
void DeviceLine(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2);

// The pixels x1 ... x2 of row y (x1 <= x2 as signed words), cut to the
// screen: the row routine that every run of pixels in a row goes through.
void DeviceSpan(Driver& d, u16 x1, u16 x2, u16 y);

// The device dashed line: two pixels on, two off, from the left (or upper) end.
void DeviceDashLine(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2);

}  // namespace gm
