#include "shapes/wide_arc.h"

#include "shapes/pen.h"
#include "shapes/roots.h"

namespace gm {

namespace {

enum class Half : u8 { Right, Left, None };

// The half from the signs of the two points' x offsets; with both on the
// vertical through the centre, left when the first lies lower.
Half halfOf(i16 a1x, i16 a1y, i16 a2x, i16 a2y) {
    if (a1x > 0) return a2x >= 0 ? Half::Right : Half::None;
    if (a1x < 0) return a2x <= 0 ? Half::Left : Half::None;
    if (a2x != 0) return a2x < 0 ? Half::Left : Half::Right;
    return a1y > a2y ? Half::Left : Half::Right;
}

u32 square(i16 v) { return u32(i32(v) * v); }

// The point where the ray through (ax, ay) meets the circle of radius r:
// its y scaled from the ray, its x taken from the circle on the arc's half.
void onCircle(ArcPoint& p, bool left, i16 ay, u32 length, i16 r) {
    p.y = ScaleToRadius(ay, u32(r), length);
    p.x = ArcX(left, p.y, r);
}

// Points of a straight edge along its major axis m, from m0 to m1, the
// minor coordinate rounded from the first end: n0 + (m - m0) dn / dm,
// truncated after adding half of dm.
void chordPoints(SpanTable& t, i16 cx, i16 cy, bool alongY, i32 m0, i32 n0, i32 m1, i32 dm, i32 dn) {
    const i32 h = dm / 2;
    for (i32 m = m0; m <= m1; ++m) {
        const i32 n = n0 + ((m - m0) * dn + h) / dm;
        if (alongY) t.AddSpanPoint(i32(cx) + n, i32(cy) + m);
        else t.AddSpanPoint(i32(cx) + m, i32(cy) + n);
    }
}

// A straight edge between two corners: one point per row where it is
// steep, one per column where it is flat, both ends included.
void walkChord(SpanTable& t, i16 cx, i16 cy, const ArcPoint& a, const ArcPoint& b) {
    const i32 dx = b.x - a.x, dy = b.y - a.y;
    const bool steep = (dx < 0 ? -dx : dx) <= (dy < 0 ? -dy : dy);
    const bool back = steep ? b.y < a.y : b.x < a.x;
    const ArcPoint& p = back ? b : a;
    const ArcPoint& q = back ? a : b;
    const i32 sx = q.x - p.x, sy = q.y - p.y;
    if (steep) chordPoints(t, cx, cy, true, p.y, p.x, q.y, sy == 0 ? 1 : sy, sx);
    else chordPoints(t, cx, cy, false, p.x, p.y, q.x, sx, sy);
}

// A circular edge: one point per row between the rows of P and Q.
void walkCircle(SpanTable& t, i16 cx, i16 cy, bool left, i32 y1, i32 y2, i16 r) {
    if (y2 < y1) {
        const i32 s = y1;
        y1 = y2;
        y2 = s;
    }
    for (i32 y = y1; y <= y2; ++y) t.AddSpanPoint(i32(cx) + ArcX(left, y, r), i32(cy) + y);
}

}  // namespace

i32 ArcX(bool left, i32 y, i16 r) {
    const i32 x = i32(ArcRoot(u32(r) * u32(r) - u32(y * y)));
    return left ? -x : x;
}

bool ArcCorners(const Driver& d, i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width, Arc& a) {
    const i16 w = i16(width | 1);
    if (radius <= 0) return false;
    const i16 Ro = i16(radius + w - 1);
    if (Ro <= 0) return false;
    const auto& s = d.st;
    if (i16(cx - Ro) > s.winXMax || i16(cx + Ro) < s.winXMin) return false;
    if (i16(cy - Ro) > s.winYMax || i16(cy + Ro) < s.winYMin) return false;
    const i16 a1x = i16(x1 - cx), a1y = i16(y1 - cy), a2x = i16(x2 - cx), a2y = i16(y2 - cy);
    const Half half = halfOf(a1x, a1y, a2x, a2y);
    if (half == Half::None) return false;
    a.left = half == Half::Left;
    a.inner = radius;
    a.outer = Ro;
    // Each ray's corners on the inner and the outer circle.
    for (u8 k = 0; k < 2; ++k) {
        const i16 ax = k ? a2x : a1x, ay = k ? a2y : a1y;
        const u32 length = ArcRoot(square(ax) + square(ay));
        onCircle(k ? a.i2 : a.i1, a.left, ay, length, radius);
        onCircle(k ? a.o2 : a.o1, a.left, ay, length, Ro);
    }
    return true;
}

void WalkArc(SpanTable& t, i16 cx, i16 cy, const Arc& a) {
    walkChord(t, cx, cy, a.i1, a.o1);
    walkChord(t, cx, cy, a.i2, a.o2);
    walkCircle(t, cx, cy, a.left, a.i1.y, a.i2.y, a.inner);
    walkCircle(t, cx, cy, a.left, a.o1.y, a.o2.y, a.outer);
}

void WideArc(Driver& d, i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width) {
    DriverPen pen{d};
    DrawWideArc(d, pen, cx, cy, x1, y1, x2, y2, radius, width);
}

}  // namespace gm
