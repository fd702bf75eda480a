// The integer square roots and the scaling of the wide shapes: fixed
// iteration counts, no floating point.
#pragma once

#include "core/types.h"

namespace gm {

// The length of (a, b), 0 <= a < b: eight Newton steps at most on a^2 + b^2
// from b, each quotient rounded to nearest. Within one of the floor of the
// root, not always the nearer value. 0 for (0, 0).
u32 LineLength(u32 a, u32 b);

// The root of S for the wide arcs: at most fourteen Newton steps from a
// start chosen by the size of S, each rounded up. The floor of the root or
// one above, and never 0.
u32 ArcRoot(u32 S);

// |a| x b / c rounded half up, with the sign of a (b >= 0, c >= 1; the
// product 2 x |a| x b within 32 bits).
i32 ScaleToRadius(i32 a, u32 b, u32 c);

}  // namespace gm
