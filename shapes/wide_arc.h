// Arcs of a given width: the piece of a ring between two rays from its
// centre, within one half of the ring (right or left of the centre).
#pragma once

#include "shapes/span_table.h"

namespace gm {

void WideArc(Driver& d, i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width);

// A point relative to the centre.
struct ArcPoint {
    i32 x, y;
};

// The ring piece of one call: its half, the two radii and the four corners,
// the ends of the two straight edges on the inner and the outer circle.
struct Arc {
    bool left;
    i16 inner, outer;
    ArcPoint i1, o1, i2, o2;
};

// The steps up to the walks: false when nothing is drawn (a radius not
// above 0, an outer circle wholly outside the window, the two points on
// opposite sides of the centre).
bool ArcCorners(const Driver& d, i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width, Arc& a);

// The x on the circle of radius r at row y of the arc's half: never 0.
i32 ArcX(bool left, i32 y, i16 r);

// The four edges of the ring piece recorded in the table, at the centre.
void WalkArc(SpanTable& t, i16 cx, i16 cy, const Arc& a);

// The drawing steps, written once for any pen (shapes/pen.h): every row of
// the table that reaches into the window is one line.
template <class Pen>
void DrawWideArc(Driver& d, Pen& pen, i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width) {
    Arc a;
    if (!ArcCorners(d, cx, cy, x1, y1, x2, y2, radius, width, a)) return;
    SpanTable t(d);
    if (!t.usable()) return;
    t.ResetSpans();
    WalkArc(t, cx, cy, a);
    const auto& s = d.st;
    // Rows the walks did not reach hold the empty pair (lo > hi) and are
    // passed over; tested against the window alone, the pair saturated at
    // the 16-bit limits would pass for a whole row.
    const u16 end = u16(t.lastTouched() + 1);
    for (u16 k = t.firstTouched(); k < end && k < t.rows(); ++k) {
        const SpanPair p = t.row(k);
        if (p.lo > p.hi || p.lo > s.winXMax || p.hi < s.winXMin) continue;
        const i16 y = i16(s.winYMin + k);
        pen.line(p.lo, y, p.hi, y);
    }
}

}  // namespace gm
