// Arcs of a given width: the piece of a ring between two rays from its
// centre, within one half of the ring (right or left of the centre).
#pragma once

#include "shapes/span_table.h"

namespace gm {

void WideArc(Driver& d, i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width);

// A point relative to the centre: within the outer radius, so 16 bits
// hold it and the difference of two corners on one half.
struct ArcPoint {
    i16 x, y;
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

// What widenCircle records, a record the DOS image's kernel also reads
// (dos/kernels/layouts.h): count points (at least one) down the rows from
// entry (each next 4 bytes on, none passing offset FFFCh), each as the pair
// (x, x), x saturated to 16 bits. From one row to the next e takes step and
// step takes 2 less; then while e < 0, twoG takes 2 less, e takes twoG and
// x moves by -sx; while e >= twoG, e gives up twoG, twoG takes 2 more and x
// moves by sx. The fields may be changed.
struct WidenCircle {
    FarPtr entry;
    u16 count, unused;
    i32 x, sx, e, step, twoG;
};

// The points cx + ArcX(left, y, r) of the rows y = y1 ... y2 from the
// centre (-r <= y1 <= y2 <= r), the first at entry: one root for them all.
WidenCircle CircleWalk(FarPtr entry, i16 cx, bool left, i16 y1, i16 y2, i16 r);

// The C++ the DOS image's kernel replaces (GM_KERNEL_WIDEN_CIRCLE), kept
// callable for the tests that compare the two.
namespace reference {
void widenCircle(const SpanTable& t, WidenCircle& w);
}  // namespace reference

inline void widenCircle(const SpanTable& t, WidenCircle& w) {
#ifdef GM_KERNEL_WIDEN_CIRCLE
    (void)t;
    kernels::widenCircle(w);
#else
    reference::widenCircle(t, w);
#endif
}

// Entries first ... last of the table (first <= last).
struct ArcRows {
    u16 first, last;
};

// The four edges of the ring piece recorded in the table, at the centre,
// only on the table's rows. False when the piece has none of them; else
// rows holds those it reaches, from its top row to its bottom row, every
// one of them reached by some edge.
bool WalkArc(SpanTable& t, i16 cx, i16 cy, const Arc& a, ArcRows& rows);

// Whether a row's pair reaches into the window's columns: the rows drawn.
inline bool ReachesWindow(const SpanPair& p, const DrawState& s) { return p.lo <= s.winXMax && p.hi >= s.winXMin; }

// The rows of r that reach into the window, in order, as row(lo, y, hi):
// each is Line(lo, y, hi, y), what DrawArcRows draws.
template <class Row>
void EachArcRow(const SpanTable& t, const DrawState& s, const ArcRows& r, Row row) {
    for (u16 k = r.first;; ++k) {
        const SpanPair p = t.held(k);
        if (ReachesWindow(p, s)) row(p.lo, i16(s.winYMin + k), p.hi);
        if (k == r.last) return;
    }
}

// The pixels, port writes and position of EachArcRow's lines, drawn straight
// on the device.
void DrawArcRows(Driver& d, const SpanTable& t, const ArcRows& r);

// The drawing steps, written once for any pen (shapes/pen.h): every row of
// the table that the arc reaches and that reaches into the window is one
// line.
template <class Pen>
void DrawWideArc(Driver& d, Pen& pen, i16 cx, i16 cy, i16 x1, i16 y1, i16 x2, i16 y2, i16 radius, i16 width) {
    Arc a;
    if (!ArcCorners(d, cx, cy, x1, y1, x2, y2, radius, width, a)) return;
    SpanTable t(d);
    if (!t.usable()) return;
    t.ResetSpans();
    ArcRows rows;
    if (WalkArc(t, cx, cy, a, rows)) pen.arcRows(t, rows);
}

}  // namespace gm
