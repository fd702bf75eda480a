#include "geometry/clip.h"

namespace gm {

u8 Outcode(const Driver& d, WorldPoint p) {
    u8 code = 0;
    if (p.y > d.st.winYMax) code = 8;
    else if (p.y < d.st.winYMin) code = 4;
    if (p.x > d.st.winXMax) code |= 2;
    else if (p.x < d.st.winXMin) code |= 1;
    return code;
}

namespace {

// a + (num * toEdge) / den: signed 16-bit differences, a 32-bit product, a
// quotient truncated toward zero that must fit in 16 bits.
bool moveAlong(i16& a, i16 num, i16 toEdge, i16 den) {
    if (den == 0) return false;
    i32 q = i32(num) * i32(toEdge) / i32(den);
    if (q < -32768 || q > 32767) return false;
    a = i16(a + q);
    return true;
}

}  // namespace

bool ClipSegment(const Driver& d, WorldPoint& p0, WorldPoint& p1) {
    const auto& s = d.st;
    u8 c1 = Outcode(d, p1);
    // Each pass puts p0 on an edge; two per end point are enough, the rest
    // is a bound against coordinates that wrap.
    for (int pass = 0; pass < 8; ++pass) {
        u8 c0 = Outcode(d, p0);
        if (c0 & c1) return false;
        if (c0 == 0 && c1 == 0) return true;
        if (c0 == 0) {
            WorldPoint t = p0;
            p0 = p1;
            p1 = t;
            c0 = c1;
            c1 = 0;
        }
        // Onto the edge p0 lies beyond: a row edge (above or below) first,
        // else a column edge (right or left).
        const i16 dx = i16(p1.x - p0.x), dy = i16(p1.y - p0.y);
        if (c0 & (8 | 4)) {
            const i16 edge = c0 & 8 ? s.winYMax : s.winYMin;
            if (!moveAlong(p0.x, dx, i16(edge - p0.y), dy)) return false;
            p0.y = edge;
        } else {
            const i16 edge = c0 & 2 ? s.winXMax : s.winXMin;
            if (!moveAlong(p0.y, dy, i16(edge - p0.x), dx)) return false;
            p0.x = edge;
        }
    }
    return false;
}

}  // namespace gm
