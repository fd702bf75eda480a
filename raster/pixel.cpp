#include "adapter/frame_buffer.h"
#include "raster/raster.h"

namespace gm {

// The A000h window is the only destination of frame-buffer accesses on both
// builds, so making it current costs nothing.
void SelectWindow(Driver&) {}

void DevicePixelFast(Driver& d, u16 x, u16 y) {
    if (!onScreen(x, y)) return;
    const u16 off = PixelAddress(d, x, y);
    // A single pixel takes the write mode as it stands: OR sets it, XOR inverts it.
    if (d.mode.clear) d.io.fbByte<Combine::Or>(off, BitMask[x & 7]);
    else d.io.fbByte<Combine::Xor>(off, BitMask[x & 7]);
}

void DevicePixel(Driver& d, u16 x, u16 y) {
    SelectWindow(d);
    DevicePixelFast(d, x, y);
}

}  // namespace gm
