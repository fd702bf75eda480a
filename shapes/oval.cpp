#include "shapes/oval.h"

#include "raster/raster.h"
#include "shapes/pen.h"

namespace gm {

bool OvalSetup(Driver& d, i16 x, i16 y, i16 rx, i16 ry, OvalShape& o) {
    auto& s = d.st;
    s.curX = x;
    s.curY = y;
    if (i16(x - rx) > s.winXMax || i16(x + rx) < s.winXMin) return false;
    if (i16(y - ry) > s.winYMax || i16(y + ry) < s.winYMin) return false;
    // The radii compare unsigned: a negative one counts as the larger.
    i16 R, r;
    if (rx == ry) {
        o.kind = OvalKind::Circle;
        R = r = rx;
    } else if (u16(rx) > u16(ry)) {
        o.kind = OvalKind::Wide;
        R = rx;
        r = ry;
    } else {
        o.kind = OvalKind::Tall;
        R = ry;
        r = rx;
    }
    if (R == 0 || r == 0) return false;
    const i16 D = i16(R - r);
    o.r = r;
    o.D = D < 0 ? i16(-D) : D;
    return true;
}

// Whether v - r and v + r both lie in lo ... hi, for r > 0, in 16 bits.
static bool reaches(i16 v, i16 r, i16 lo, i16 hi) {
    return v >= lo && v <= hi && u16(v - lo) >= u16(r) && u16(hi - v) >= u16(r);
}

DirectDisc DirectDiscOf(const Driver& d, i16 x, i16 y, i16 r) {
    const auto& s = d.st;
    const bool on = s.scale == 1 && r > 0 && reaches(x, r, s.winXMin, s.winXMax) && reaches(y, r, s.winYMin, s.winYMax);
    // The mapping at scale 1: the offset into the window plus the origin.
    return {on, u16(x - s.winXMin + s.orgX), u16(y - s.winYMin + s.orgY)};
}

[[gnu::noinline]] void DirectRowPair(Driver& d, const DirectDisc& disc, i16 x, i16 y, i16 p, i16 q) {
    // As Line leaves it after the second row.
    d.st.curX = i16(x + p);
    d.st.curY = i16(y - q);
    // The ends go left first as signed device positions, as in the world
    // path; a row of one pixel is the device pixel there too.
    u16 a = u16(disc.x - p), b = u16(disc.x + p);
    if (i16(a) > i16(b)) {
        const u16 t = a;
        a = b;
        b = t;
    }
    u16 row = u16(disc.y + q);
    for (u8 n = 0; n < 2; ++n, row = u16(disc.y - q)) {
        if (p == 0) DevicePixel(d, a, row);
        else DeviceSpan(d, a, b, row);
    }
}

void Oval(Driver& d, i16 x, i16 y, i16 rx, i16 ry, u8 filled) {
    DriverPen pen{d};
    DrawOval(d, pen, x, y, rx, ry, filled);
}

void OvalRel(Driver& d, i16 dx, i16 dy, i16 rx, i16 ry, u8 filled) {
    Oval(d, i16(d.st.curX + dx), i16(d.st.curY + dy), rx, ry, filled);
}

void FilledCircle(Driver& d, i16 x, i16 y, i16 r) {
    DriverPen pen{d};
    DrawFilledCircle(d, pen, x, y, r);
}

}  // namespace gm
