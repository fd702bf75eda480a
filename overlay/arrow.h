// The arrow cursor's cell: 15 rows of 8 columns from the tip down, bit 7 the
// leftmost column. A pixel of the cell becomes (old AND mask bit) OR shape
// bit; in the patterns, # is a pixel set, o a pixel cleared, . one kept.
#pragma once

#include "core/platform.h"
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

// What the arrow's row routines take: rows rows (1 to 15) of the cell from
// the row at window offset off down, whose bank the bank register takes as
// bank and holds; shift the tip's column within its byte, so that a row
// covers one byte (0) or two. arrowRows saves each row's bytes, then draws
// the row; arrowBack writes saved rows back. The bank register is written
// where the bank changes. A record the image's kernels also read
// (dos/kernels/layouts.h), which take the saved bytes at the offset saved
// of DS and change rows and bank; the reference takes them as a pointer.
struct ArrowRows {
    u16 off;
    u8 bank, rows, shift, unused;
    u16 saved;
};

namespace reference {
void arrowRows(Platform& io, const ArrowRows& r, u8* saved);
void arrowBack(Platform& io, const ArrowRows& r, const u8* saved);
}  // namespace reference

}  // namespace gm
