// Lines three device pixels wide at scales 1 and 2, plain lines beyond.
#pragma once

#include "core/state.h"

namespace gm {

// Per direction class and scale: the start and end offsets of the first
// side line, then of the second: a0x a0y b0x b0y a1x a1y b1x b1y.
inline constexpr i8 BoldOffsets[8][8] = {
    //          first side line        second side line
    //          start     end          start     end
    /* 1 steep, scale 1               */ {-1, 0, -1, 0,   +1, 0, +1, 0},
    /* 2 shallow, scale 1             */ {0, -1, 0, -1,   0, +1, 0, +1},
    /* 3 diagonal opposite, scale 1   */ {-1, 0, 0, -1,   0, +1, +1, 0},
    /* 4 diagonal same sign, scale 1  */ {0, -1, +1, 0,   -1, 0, 0, +1},
    /* 5 steep, scale 2               */ {-2, 0, -2, 0,   +2, 0, +2, 0},
    /* 6 shallow, scale 2             */ {0, -2, 0, -2,   0, +2, 0, +2},
    /* 7 diagonal opposite, scale 2   */ {-2, 0, 0, -2,   0, +2, +2, 0},
    /* 8 diagonal same sign, scale 2  */ {0, -2, +2, 0,   -2, 0, 0, +2},
};

void BoldLine(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2);
void BoldLineRel(Driver& d, i16 dx, i16 dy);

}  // namespace gm
