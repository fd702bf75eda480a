/*
 * Newton steps average a guess with S over the guess until it repeats; ArcRoot's nonzero result
 * can then serve as ScaleToRadius's divisor.
 */
#include "shapes/roots.h"

namespace gm {

u32 LineLength(u32 a, u32 b) {
    const u32 S = a * a + b * b;
    u32 g = b;
    // Guards the division below, since b is the first divisor.
    if (g == 0) return 0;
    u32 next = g;
    for (int step = 0; step < 8; ++step) {
        u32 q = S / g;
        if (2 * (S - q * g) >= g) ++q;
        next = (g + q) / 2;
        if (next == g) break;
        g = next;
    }
    return next;
}

u32 ArcRoot(u32 S) {
    u32 g = S < 64 ? 2 : S < 1024 ? 8 : S < 16384 ? 32 : S < 65536 ? 128 : 32768;
    u32 next = g;
    for (int step = 0; step < 14; ++step) {
        // For S = 0 the guesses run 2, 1, 1.
        next = (S / g + g + 1) / 2;
        if (next == 0) next = 1;
        if (next == g) break;
        g = next;
    }
    return next;
}

i32 ScaleToRadius(i32 a, u32 b, u32 c) {
    const u32 magnitude = a < 0 ? u32(-a) : u32(a);
    // Doubling keeps the half: 3 * 5 / 2 gives 15, then 8.
    const i32 scaled = i32((2 * magnitude * b / c + 1) / 2);
    return a < 0 ? -scaled : scaled;
}

}  // namespace gm
