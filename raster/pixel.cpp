#include "adapter/frame_buffer.h"
#include "raster/raster.h"

namespace gm {

void DevicePixel(Driver& d, u16 x, u16 y) {
    if (!onScreen(x, y)) return;
    const u16 off = PixelAddress(d, x, y);
    // A single pixel takes the write mode as it stands: OR sets it, XOR inverts it.
    if (d.mode.clear) d.io.fbByte<Combine::Or>(off, BitMask[x & 7]);
    else d.io.fbByte<Combine::Xor>(off, BitMask[x & 7]);
}

}  // namespace gm
