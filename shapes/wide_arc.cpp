#include "shapes/wide_arc.h"

#include "shapes/oval.h"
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
    p.y = i16(ScaleToRadius(ay, u32(r), length));
    p.x = i16(ArcX(left, p.y, r));
}

// The table's rows seen from the centre: row y relative to the centre is
// at byte 4 y + at of the table, and the table holds the rows top ...
// bottom (those within 16 bits).
struct CentreRows {
    const SpanTable& t;
    i16 cx;
    u16 at;
    i16 top, bottom;

    FarPtr entry(i16 y) const { return {u16(4 * y + at), t.segment()}; }
    // Point (x, y) from the centre, recorded where the table holds its row.
    void add(i16 x, i16 y) const {
        if (y < top || y > bottom) return;
        const i16 p = saturate16(i32(cx) + x);
        t.widenPair(entry(y), p, p);
    }
};

// A straight edge between two corners: one point per row where it is
// steep, one per column where it is flat, both ends included. Along its
// major axis m from the first end (the upper, or the left), the minor
// coordinate is n0 + T((m - m0) dn + h, dm), T the quotient truncated
// toward zero and h half of dm.
void walkChord(const CentreRows& c, ArcPoint u, ArcPoint v) {
    const i16 dx = i16(v.x - u.x), dy = i16(v.y - u.y);
    const bool steep = (dx < 0 ? -dx : dx) <= (dy < 0 ? -dy : dy);
    // From here on y is the major axis m, x the minor n.
    if (!steep) {
        u = {u.y, u.x};
        v = {v.y, v.x};
    }
    if (v.y < u.y) {
        const ArcPoint w = u;
        u = v;
        v = w;
    }
    const i32 dn = v.x - u.x, dm = v.y == u.y ? 1 : v.y - u.y;
    // A steep edge walks only the table's rows.
    i16 m = u.y, end = v.y;
    if (steep) {
        if (c.top > m) m = c.top;
        if (c.bottom < end) end = c.bottom;
    }
    if (m > end) return;
    for (;; ++m) {
        const i16 n = i16(u.x + ((m - u.y) * dn + dm / 2) / dm);
        c.add(steep ? n : m, steep ? m : n);
        if (m == end) return;
    }
}

// A circular edge: one point per row between the rows of P and Q, the
// rows the table holds.
void walkCircle(const CentreRows& c, bool left, i16 y1, i16 y2, i16 r) {
    if (y2 < y1) {
        const i16 s = y1;
        y1 = y2;
        y2 = s;
    }
    if (y1 < c.top) y1 = c.top;
    if (y2 > c.bottom) y2 = c.bottom;
    if (y1 > y2) return;
    WidenCircle w = CircleWalk(c.entry(y1), c.cx, left, y1, y2, r);
    widenCircle(c.t, w);
}

i16 least(i16 a, i16 b) { return a < b ? a : b; }
i16 greatest(i16 a, i16 b) { return a > b ? a : b; }
i16 clamp16(i32 v) { return saturate16(v); }

}  // namespace

i32 ArcX(bool left, i32 y, i16 r) {
    const i32 x = i32(ArcRoot(u32(r) * u32(r) - u32(y * y)));
    return left ? -x : x;
}

// ArcRoot(S) is the g with g (g - 1) <= S < g (g + 1), so from one row to
// the next g steps until S = r^2 - y^2 lies in its range again: e is
// S - g (g - 1), in [0, 2g), moved with S.
WidenCircle CircleWalk(FarPtr entry, i16 cx, bool left, i16 y1, i16 y2, i16 r) {
    const u32 S = u32(r) * u32(r) - u32(i32(y1) * y1);
    const i32 g = i32(ArcRoot(S)), sx = left ? -1 : 1;
    return {entry, u16(y2 - y1 + 1), 0, i32(cx) + sx * g, sx, i32(S - u32(g * (g - 1))), -2 * i32(y1) - 1, 2 * g};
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

bool WalkArc(SpanTable& t, i16 cx, i16 cy, const Arc& a, ArcRows& rows) {
    const i32 base = i32(cy) - t.firstRow();
    const CentreRows c{t, cx, u16(4 * base), clamp16(-base), clamp16(i32(t.rows()) - 1 - base)};
    // The edges join the corners, so they reach every row from the highest
    // corner to the lowest and no other.
    const i16 top = greatest(least(least(a.i1.y, a.i2.y), least(a.o1.y, a.o2.y)), c.top);
    const i16 bottom = least(greatest(greatest(a.i1.y, a.i2.y), greatest(a.o1.y, a.o2.y)), c.bottom);
    if (top > bottom) return false;
    rows = {u16(top + base), u16(bottom + base)};
    walkChord(c, a.i1, a.o1);
    walkChord(c, a.i2, a.o2);
    walkCircle(c, a.left, a.i1.y, a.i2.y, a.inner);
    walkCircle(c, a.left, a.o1.y, a.o2.y, a.outer);
    return true;
}

void DrawArcRows(Driver& d, const SpanTable& t, const ArcRows& r) {
    const auto& s = d.st;
    // Line leaves the position at the right end of its row, cut or not.
    u16 end = r.last;
    for (;; --end) {
        if (ReachesWindow(t.held(end), s)) break;
        if (end == r.first) return;
    }
    d.st.curX = t.held(end).hi;
    d.st.curY = i16(s.winYMin + end);
    // At scale 1, with the window's columns covering the screen's and no
    // device column past 16 bits, a row cut to the window and then to the
    // screen is the row moved by orgX - winXMin and cut to the screen: the
    // table's rows on the device by one pass.
    const i32 shift = i32(s.orgX) - s.winXMin, right = i32(s.winXMax) + shift;
    if (s.scale == 1 && s.orgX <= 0 && right >= devMaxX && right <= 32767) {
        const i32 first = r.first > -s.orgY ? r.first : -s.orgY, last = end < devMaxY - s.orgY ? end : devMaxY - s.orgY;
        if (first <= last) FillDeviceRows(d, t, DeviceRows{u16(first), u16(last), s.orgY, shift});
        return;
    }
    // Else each row as Line draws it.
    for (u16 k = r.first;; ++k) {
        const SpanPair p = t.held(k);
        if (ReachesWindow(p, s)) Row(d, p.lo, p.hi, i16(s.winYMin + k));
        if (k == end) return;
    }
}

namespace reference {

void widenCircle(const SpanTable& t, WidenCircle& w) {
    for (;;) {
        const i16 x = saturate16(w.x);
        t.widenPair(w.entry, x, x);
        if (--w.count == 0) return;
        w.e += w.step;
        w.step -= 2;
        while (w.e < 0) {
            w.twoG -= 2;
            w.e += w.twoG;
            w.x -= w.sx;
        }
        while (w.e >= w.twoG) {
            w.e -= w.twoG;
            w.twoG += 2;
            w.x += w.sx;
        }
        w.entry.off = u16(w.entry.off + 4);
    }
}

}  // namespace reference

void WideArc(Driver& d, i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width) {
    DriverPen pen{d};
    DrawWideArc(d, pen, cx, cy, x1, y1, x2, y2, radius, width);
}

}  // namespace gm
