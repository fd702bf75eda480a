// Fixed-width integer types of the driver core. The core is freestanding:
// it builds for the host machine and, unchanged, for the 16-bit DOS image.
#pragma once

#include <stdint.h>

namespace gm {

using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using i8 = int8_t;
using i16 = int16_t;
using i32 = int32_t;

// A pixel of a walk through the frame buffer as one word: its bit mask in
// the high byte, the value the bank register takes for its row in the low.
using BitPort = u16;

// A segment:offset address in the real-mode address space.
struct FarPtr {
    u16 off;
    u16 seg;
};

}  // namespace gm
