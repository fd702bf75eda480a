// Circles and ovals, outlined or filled. An oval with unequal radii is two
// half circles of the smaller radius r whose centres lie D = R - r either
// side of the centre along the long axis, joined by straight sides.
#pragma once

#include "adapter/frame_buffer.h"
#include "core/state.h"

namespace gm {

void Oval(Driver& d, i16 x, i16 y, i16 rx, i16 ry, u8 filled);
void OvalRel(Driver& d, i16 dx, i16 dy, i16 rx, i16 ry, u8 filled);

// Oval(x, y, r, r, 1), the round end of a wide line: never a wide line
// itself, so that Oval and WideLine call each other at most one level deep.
void FilledCircle(Driver& d, i16 x, i16 y, i16 r);

enum class OvalKind : u8 { Circle, Wide, Tall };

struct OvalShape {
    OvalKind kind;
    i16 r;  // the smaller radius
    i16 D;  // the stretch along the long axis
};

// The steps every oval begins with: the current position to the centre, the
// rejection of a figure wholly outside the window, the shape. False when
// nothing is drawn.
bool OvalSetup(Driver& d, i16 x, i16 y, i16 rx, i16 ry, OvalShape& o);

// The midpoint walk of the first octant: (a, b) from (0, r), e the error
// term and incE, incSE its steps.
struct Midpoint {
    i16 a, b, e, incE, incSE;
};

// The one walk of every outline, filled circle and disc: point(m) at each
// point of the octant until a passes b, the point a == b the last; where b
// falls in the step after a point, fall(m) with the point's a and b first.
// A radius read as negative takes one step, in which b falls. Returns the
// walk as it stopped.
template <class Point, class Fall>
Midpoint MidpointWalk(i16 r, Point point, Fall fall) {
    Midpoint m{0, r, i16(1 - r), 1, i16(1 - 2 * r)};
    for (;;) {
        point(m);
        if (m.a == m.b) return m;
        m.incE = i16(m.incE + 2);
        if (m.e >= 0) {
            fall(m);
            m.incSE = i16(m.incSE + 4);
            m.e = i16(m.e + m.incSE);
            m.b = i16(m.b - 1);
        } else {
            m.incSE = i16(m.incSE + 2);
            m.e = i16(m.e + m.incE);
        }
        m.a = i16(m.a + 1);
        if (m.a > m.b) return m;
    }
}

// An oval whose every point maps to the screen unchanged (scale 1, the
// whole figure inside the window and on the screen, positive radii): its
// centre on the device. Its points and rows then skip the world path, with
// the pixels, the position and the port writes that PlotRel and Line give
// them.
struct DirectOval {
    bool on;
    u16 x, y;
};
DirectOval DirectOvalOf(const Driver& d, i16 x, i16 y, i16 rx, i16 ry);

// The points of a direct outline's walk of radius r (at least 1), in
// OvalOutline's order: (x + a, y + b), (x + b, y + a), (x + b, y - a),
// (x - b, y - a), (x - b, y + a), (x + a, y - b), (x - a, y - b),
// (x - a, y + b), each stretched away from the centre (x, y) by sx along x
// and sy along y, p[k] point k's position at a = 0. Each point has the bank
// register written for its row, then its bit set (or, where invert,
// inverted); bank is left the bank of the last point drawn, p changed.
struct OutlineWalk {
    FramePos p[8];
    i16 r;
    u8 invert;
    u8 bank;
    u16 x, y;    // the centre on the device
    u16 sx, sy;  // the stretch
};

namespace reference {
// The walk from the eight positions as p holds them.
void outlinePoints(Platform& io, OutlineWalk& w);
// The eight positions placed from the centre, then the walk.
void outlineFromCentre(Platform& io, OutlineWalk& w);
}  // namespace reference

inline void outlineFromCentre(Platform& io, OutlineWalk& w) {
#ifdef GM_KERNEL_OUTLINE_POINTS
    (void)io;
    kernels::outlineFromCentre(w);
#else
    reference::outlineFromCentre(io, w);
#endif
}

// Line(x1, y, x2, y), the row of a filled circle: cut by the window, mapped
// and drawn by the row routine as Line does, without its general steps.
void Row(Driver& d, i16 x1, i16 x2, i16 y);

// The direct rasters (shapes/disc.cpp): the filled circle of radius r, its
// rows in CircleFill's order as Line draws them there; the outline's points
// in OvalOutline's order as PlotRel draws them.
void DirectDiscFill(Driver& d, const DirectOval& disc, i16 x, i16 y, i16 r);
void DirectOutline(Driver& d, const DirectOval& oval, const OvalShape& o);

// The drawing steps, written once for any pen (shapes/pen.h).

// The outline: the straight sides, then the eight mirrored points of every
// octant point through plotRel, from the centre.
template <class Pen>
void OvalOutline(Driver& d, Pen& pen, i16 x, i16 y, const OvalShape& o) {
    const i16 r = o.r, D = o.D;
    if (o.kind == OvalKind::Wide) {
        pen.line(i16(x - D), i16(y + r), i16(x + D), i16(y + r));
        pen.line(i16(x - D), i16(y - r), i16(x + D), i16(y - r));
    } else if (o.kind == OvalKind::Tall) {
        pen.line(i16(x + r), i16(y - D), i16(x + r), i16(y + D));
        pen.line(i16(x - r), i16(y - D), i16(x - r), i16(y + D));
    }
    d.st.curX = x;
    d.st.curY = y;
    const DirectOval direct = pen.directOval(x, y, o.kind == OvalKind::Tall ? r : i16(r + D),
                                             o.kind == OvalKind::Wide ? r : i16(r + D));
    if (direct.on) return DirectOutline(d, direct, o);
    const i16 sx = o.kind == OvalKind::Wide ? D : i16(0);
    const i16 sy = o.kind == OvalKind::Tall ? D : i16(0);
    auto eight = [&](const Midpoint& m) {
        const i16 v[8] = {i16(m.a + sx), i16(m.b + sx), i16(-m.a - sx), i16(-m.b - sx),
                          i16(m.a + sy), i16(m.b + sy), i16(-m.a - sy), i16(-m.b - sy)};
        // Point k's x (high four bits) and y (low four) as places in v: in
        // order (a, b), (b, a), (b, -a), (-b, -a), (-b, a), (a, -b), (-a, -b),
        // (-a, b).
        static constexpr u8 kPoints[8] = {0x05, 0x14, 0x16, 0x36, 0x34, 0x07, 0x27, 0x25};
        for (u8 k = 0; k < 8; ++k) pen.plotRel(v[kPoints[k] >> 4], v[kPoints[k] & 15]);
    };
    MidpointWalk(r, eight, [](const Midpoint&) {});
}

// The filled circle: runs of rows in pairs above and below the centre, in
// world units of the scale so that the disc keeps its device size.
template <class Pen>
void CircleFill(Driver& d, Pen& pen, i16 x, i16 y, i16 r) {
    const DirectOval disc = pen.directOval(x, y, r, r);
    if (disc.on) return DirectDiscFill(d, disc, x, y, r);
    const u16 s = d.st.scale;
    auto pair = [&](i16 p, i16 q) {
        if (s != 1) {
            p = i16(p * s);
            q = i16(q * s);
        }
        pen.row(i16(x - p), i16(x + p), i16(y + q));
        pen.row(i16(x - p), i16(x + p), i16(y - q));
    };
    // The pair at a (rows y +- a, b wide), and where b falls the pair at b
    // after it (rows y +- b, a wide).
    MidpointWalk(
        r, [&](const Midpoint& m) { pair(m.b, m.a); }, [&](const Midpoint& m) { pair(m.a, m.b); });
}

template <class Pen>
void DrawOval(Driver& d, Pen& pen, i16 x, i16 y, i16 rx, i16 ry, u8 filled) {
    OvalShape o;
    if (!OvalSetup(d, x, y, rx, ry, o)) return;
    if (!filled) OvalOutline(d, pen, x, y, o);
    else if (o.kind == OvalKind::Circle) CircleFill(d, pen, x, y, o.r);
    else if (o.kind == OvalKind::Wide) pen.wideLine(i16(x - o.D), y, i16(x + o.D), y, i16(2 * ry + 1), 2);
    else pen.wideLine(x, i16(y - o.D), x, i16(y + o.D), i16(2 * rx + 1), 2);
}

template <class Pen>
void DrawFilledCircle(Driver& d, Pen& pen, i16 x, i16 y, i16 r) {
    OvalShape o;
    if (OvalSetup(d, x, y, r, r, o)) CircleFill(d, pen, x, y, o.r);
}

}  // namespace gm
