// Lines of a given width: a band whose corners lie half the width either
// side of the two end points, drawn as its four edges, filled, or filled
// with round ends.
#pragma once

#include "adapter/frame_buffer.h"
#include "shapes/diagonal_lanes.h"
#include "shapes/span_table.h"

namespace gm {

void WideLine(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2, i16 width, u8 style);
void WideLineRel(Driver& d, i16 dx, i16 dy, i16 width, u8 style);

inline constexpr u8 kOutlineStyle = 0;
inline constexpr u8 kRoundEndStyle = 2;

enum class BandKind : u8 { Horizontal, Vertical, Diagonal, General };

struct Corner {
    i16 x, y;
};

// The band of one call: P1-P2 across the start, P3-P4 across the end, P1-P3
// and P2-P4 the long sides; (ox, oy) the perpendicular offset of the
// diagonal and general kinds.
struct Band {
    BandKind kind;
    i16 h;  // the half-width: the radius of the round ends
    i16 ox, oy;
    Corner p1, p2, p3, p4;
};

// The width made odd, the kind of direction and the four corners.
Band WideLineCorners(i16 x1, i16 y1, i16 x2, i16 y2, i16 width);

// True when a diagonal or general band lies wholly outside the window or
// below the span table's last row. That row is the one scale 1 puts on the
// screen's last row at any scale, so at a coarser scale a band wholly below
// it is dropped though the mapping would show it.
bool BandRejected(const Driver& d, const Band& b);

// The least and greatest corner coordinates.
struct BandBounds {
    i16 minX, maxX, minY, maxY;
};
BandBounds BoundsOf(const Band& b);

// The Bresenham walk from p to q, every point recorded in the table.
void WalkEdge(SpanTable& t, Corner p, Corner q);

// The drawing steps, written once for any pen (shapes/pen.h).

// The diagonal lines at the offsets from (ox, oy) in to the centre, each
// with the two half-step lines that close the gaps beside it, then the
// centre line. The window holds points (pen.windowHoldsPoints()).
// Kept out of line, so that its lanes are gone from the stack while the
// round ends are drawn.
template <class Pen>
[[gnu::noinline]] void DiagonalFill(Pen& pen, i16 x1, i16 y1, i16 x2, i16 y2, const Band& b) {
    auto lanes = pen.diagonalLanes();
    const i16 sx = b.ox > 0 ? i16(-1) : b.ox < 0 ? i16(1) : i16(0);
    const i16 sy = b.oy > 0 ? i16(-1) : b.oy < 0 ? i16(1) : i16(0);
    const u16 steps = b.oy == 0 ? u16(1) : b.oy < 0 ? u16(-b.oy) : u16(b.oy);
    const DiagonalBand band{x1, y1, x2, y2, b.ox, b.oy, sx, sy, steps};
    for (u16 n = lanes.next(band, 0); n < steps; n = lanes.next(band, u16(n + 1)))
        for (u8 lane = 0; lane < DiagonalBand::kLanes; ++lane) {
            const DiagonalLine l = band.line(lane, n);
            lanes.line(lane, l.c[0], l.c[1], l.c[2], l.c[3]);
        }
    lanes.finish();
    pen.line(x1, y1, x2, y2);
}

// The band's outline walked into the span table, each row drawn straight on
// the device, placed by offset alone and cut to the device's columns.
// False when there is no WorkBuffer to hold the table. Out of line: inlined,
// its table and locals would sit in the frame of every wide line, under the
// round ends' circles too, the deepest calls on the DOS image's stack.
template <class Pen>
[[gnu::noinline]] bool SpanFill(Driver& d, Pen& pen, const Band& b) {
    SpanTable t(d);
    if (!t.usable()) return false;
    t.ResetSpans();
    WalkEdge(t, b.p1, b.p3);
    WalkEdge(t, b.p1, b.p2);
    WalkEdge(t, b.p2, b.p4);
    WalkEdge(t, b.p3, b.p4);
    const auto& s = d.st;
    // The edges reach every row from the highest corner to the lowest. The
    // others hold the empty pair; when it is empty indeed (lo > hi: any
    // window but one turned inside out) they are passed over.
    const SpanPair e = t.emptyPair();
    i32 first = 0, last = i32(t.rows()) - 1;
    if (e.lo > e.hi) {
        const BandBounds r = BoundsOf(b);
        if (r.minY - i32(s.winYMin) > first) first = r.minY - i32(s.winYMin);
        if (r.maxY - i32(s.winYMin) < last) last = r.maxY - i32(s.winYMin);
    }
    // And the rows that land on the device, at orgY + k.
    const i16 orgY = s.orgY;
    if (-i32(orgY) > first) first = -i32(orgY);
    if (devMaxY - i32(orgY) < last) last = devMaxY - i32(orgY);
    // World x to device x.
    if (first <= last) pen.deviceRows(t, DeviceRows{u16(first), u16(last), orgY, i32(s.orgX) - s.winXMin});
    return true;
}

// The outline, or the fill by the band's kind and the round ends.
template <class Pen>
void DrawBand(Driver& d, Pen& pen, i16 x1, i16 y1, i16 x2, i16 y2, const Band& b, u8 style) {
    if (style == kOutlineStyle) {
        pen.line(b.p1.x, b.p1.y, b.p2.x, b.p2.y);
        pen.line(b.p1.x, b.p1.y, b.p3.x, b.p3.y);
        pen.line(b.p4.x, b.p4.y, b.p2.x, b.p2.y);
        pen.line(b.p4.x, b.p4.y, b.p3.x, b.p3.y);
        return;
    }
    if (b.kind == BandKind::Diagonal) {
        // A reversed window cuts every line of the fill to nothing, the
        // centre line too: its cut keeps only a line along one axis, and no
        // lane's line is one (its differences are the band's, or one more in
        // size on both axes, or one less, which at size 1 leaves a single
        // point, cut away too).
        if (pen.windowHoldsPoints()) DiagonalFill(pen, x1, y1, x2, y2, b);
    } else if (b.kind == BandKind::General) {
        if (!SpanFill(d, pen, b)) return;
    } else {
        const BandBounds r = BoundsOf(b);
        pen.fillRect(r.minX, r.minY, r.maxX, r.maxY);
    }
    if (style == kRoundEndStyle && b.h >= 2) {
        pen.filledCircle(x2, y2, b.h);
        pen.filledCircle(x1, y1, b.h);
    }
}

template <class Pen>
void DrawWideLine(Driver& d, Pen& pen, i16 x1, i16 y1, i16 x2, i16 y2, i16 width, u8 style) {
    const Band b = WideLineCorners(x1, y1, x2, y2, width);
    const bool slanted = b.kind == BandKind::Diagonal || b.kind == BandKind::General;
    if (!slanted || !BandRejected(d, b)) DrawBand(d, pen, x1, y1, x2, y2, b, style);
    d.st.curX = x2;
    d.st.curY = y2;
}

}  // namespace gm
