#include "adapter/frame_buffer.h"
#include "raster/raster.h"

namespace gm {

// The A000h window is the only destination of frame-buffer accesses on both
// builds, so making it current costs nothing.
void SelectWindow(Driver&) {}

void DevicePixelFast(Driver& d, u16 x, u16 y) {
    if (!onScreen(x, y)) return;
    u16 off = PixelAddress(d, x, y);
    Combine(d, off, BitMask[x & 7]);
}

void DevicePixel(Driver& d, u16 x, u16 y) {
    SelectWindow(d);
    DevicePixelFast(d, x, y);
}

}  // namespace gm
