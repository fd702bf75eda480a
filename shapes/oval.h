// Circles and ovals, outlined or filled. An oval with unequal radii is two
// half circles of the smaller radius r whose centres lie D = R - r either
// side of the centre along the long axis, joined by straight sides.
#pragma once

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

// The midpoint walk of the first octant: (a, b) from (0, r).
struct Midpoint {
    i16 a, b, e, incE, incSE;

    explicit Midpoint(i16 r) : a(0), b(r), e(i16(1 - r)), incE(1), incSE(i16(1 - 2 * r)) {}

    // Raises incE; true, with e moved on, for a step in a only. False when
    // b must fall: finish that step with down().
    bool along() {
        incE = i16(incE + 2);
        if (e >= 0) return false;
        incSE = i16(incSE + 2);
        e = i16(e + incE);
        return true;
    }
    void down() {
        incSE = i16(incSE + 4);
        e = i16(e + incSE);
        b = i16(b - 1);
    }
};

// A filled circle whose every row maps to the screen unchanged (scale 1,
// the whole disc inside the window and on the screen, a positive radius):
// its centre on the device. Its rows then skip the world path, with the
// pixels, the position and the port writes that Line gives them.
struct DirectDisc {
    bool on;
    u16 x, y;
};
DirectDisc DirectDiscOf(const Driver& d, i16 x, i16 y, i16 r);

// The direct disc around (x, y) of radius r (shapes/disc.cpp): the rows
// CircleFill draws, in its order, as Line draws them there.
void DirectDiscFill(Driver& d, const DirectDisc& disc, i16 x, i16 y, i16 r);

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
    const i16 sx = o.kind == OvalKind::Wide ? D : i16(0);
    const i16 sy = o.kind == OvalKind::Tall ? D : i16(0);
    Midpoint m(r);
    auto eight = [&] {
        const i16 pa = i16(m.a + sx), pb = i16(m.b + sx), na = i16(-m.a - sx), nb = i16(-m.b - sx);
        const i16 ya = i16(m.a + sy), yb = i16(m.b + sy), ma = i16(-m.a - sy), mb = i16(-m.b - sy);
        pen.plotRel(pa, yb);
        pen.plotRel(pb, ya);
        pen.plotRel(pb, ma);
        pen.plotRel(nb, ma);
        pen.plotRel(nb, ya);
        pen.plotRel(pa, mb);
        pen.plotRel(na, mb);
        pen.plotRel(na, yb);
    };
    // The points of a == b drawn once, as the last; a radius read as
    // negative draws its first points alone, as a walk that stops at once.
    for (;;) {
        eight();
        if (m.a >= m.b) break;
        if (!m.along()) m.down();
        m.a = i16(m.a + 1);
        if (m.a > m.b) break;
    }
}

// The filled circle: runs of rows in pairs above and below the centre, in
// world units of the scale so that the disc keeps its device size.
template <class Pen>
void CircleFill(Driver& d, Pen& pen, i16 x, i16 y, i16 r) {
    const DirectDisc disc = pen.directDisc(x, y, r);
    if (disc.on) return DirectDiscFill(d, disc, x, y, r);
    const u16 s = d.st.scale;
    auto pair = [&](i16 p, i16 q) {
        if (s != 1) {
            p = i16(p * s);
            q = i16(q * s);
        }
        pen.line(i16(x - p), i16(y + q), i16(x + p), i16(y + q));
        pen.line(i16(x - p), i16(y - q), i16(x + p), i16(y - q));
    };
    Midpoint m(r);
    // One pair a pass, from one place: the pair at a (rows y +- a, b wide),
    // and where b falls the pair at b after it (rows y +- b, a wide); the
    // pair at a == b once, as the last. A radius read as negative takes one
    // step.
    bool atA = true;
    for (;;) {
        pair(atA ? m.b : m.a, atA ? m.a : m.b);
        if (!atA) {
            m.down();
            atA = true;
        } else if (m.a == m.b) {
            break;
        } else if (!m.along()) {
            atA = false;
            continue;
        }
        m.a = i16(m.a + 1);
        if (m.a > m.b) break;
    }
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
