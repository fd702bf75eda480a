// The arrow cursor's cell: 15 rows of 8 columns from the tip down, bit 7 the
// leftmost column. A pixel of the cell becomes (old AND mask bit) OR shape
// bit; in the patterns, # is a pixel set, o a pixel cleared, . one kept.
#pragma once

#include "core/types.h"

namespace gm {

inline constexpr u8 kArrowRows = 15;

inline constexpr u8 ArrowMask[kArrowRows] = {
    0x3F,  //  0  #o......
    0x1F,  //  1  ##o.....
    0x0F,  //  2  ###o....
    0x07,  //  3  ####o...
    0x03,  //  4  #####o..
    0x01,  //  5  ######o.
    0x00,  //  6  #######o
    0x00,  //  7  ####oooo
    0x03,  //  8  ##o##o..
    0x03,  //  9  #oo##o..
    0x61,  // 10  o..o##o.
    0xE1,  // 11  ...o##o.
    0xF0,  // 12  ....o##o
    0xF0,  // 13  ....o##o
    0xF0,  // 14  ....oooo
};
inline constexpr u8 ArrowShape[kArrowRows] = {
    0x80,  //  0  #o......
    0xC0,  //  1  ##o.....
    0xE0,  //  2  ###o....
    0xF0,  //  3  ####o...
    0xF8,  //  4  #####o..
    0xFC,  //  5  ######o.
    0xFE,  //  6  #######o
    0xF0,  //  7  ####oooo
    0xD8,  //  8  ##o##o..
    0x98,  //  9  #oo##o..
    0x0C,  // 10  o..o##o.
    0x0C,  // 11  ...o##o.
    0x06,  // 12  ....o##o
    0x06,  // 13  ....o##o
    0x00,  // 14  ....oooo
};

}  // namespace gm
