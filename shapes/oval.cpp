#include "shapes/oval.h"

#include "adapter/frame_buffer.h"
#include "geometry/mapping.h"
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

// Whether v - r ... v + r lies within lo ... hi, for r at least 1: with v
// strictly inside, its distances to lo and hi fit 16 bits unsigned.
static bool within(i16 v, i16 r, i16 lo, i16 hi) {
    return v > lo && v < hi && u16(v - lo) >= u16(r) && u16(hi - v) >= u16(r);
}

DirectOval DirectOvalOf(const Driver& d, i16 x, i16 y, i16 rx, i16 ry) {
    const auto& s = d.st;
    // The mapping at scale 1: the offset into the window plus the origin.
    const u16 dx = u16(x - s.winXMin + s.orgX), dy = u16(y - s.winYMin + s.orgY);
    const bool on = s.scale == 1 && rx > 0 && ry > 0 && within(x, rx, s.winXMin, s.winXMax) &&
                    within(y, ry, s.winYMin, s.winYMax) && within(i16(dx), rx, 0, i16(devMaxX)) &&
                    within(i16(dy), ry, 0, i16(devMaxY));
    return {on, dx, dy};
}

void Row(Driver& d, i16 x1, i16 x2, i16 y) {
    auto& s = d.st;
    s.curX = x2;
    s.curY = y;
    if (y < s.winYMin || y > s.winYMax) return;
    i16 lo = x1 < x2 ? x1 : x2, hi = x1 < x2 ? x2 : x1;
    if (lo > s.winXMax || hi < s.winXMin) return;
    if (lo < s.winXMin) lo = s.winXMin;
    if (hi > s.winXMax) hi = s.winXMax;
    // The device pair left first, as signed positions; at scale 1 the
    // mapping is the offset into the window plus the origin.
    i16 a, b;
    u16 row;
    if (s.scale == 1) {
        const u16 shift = u16(s.orgX - s.winXMin);
        a = i16(lo + shift);
        b = i16(hi + shift);
        row = u16(y - s.winYMin + s.orgY);
    } else {
        a = i16(WorldToDeviceX(d, lo));
        b = i16(WorldToDeviceX(d, hi));
        row = WorldToDeviceY(d, y);
    }
    DeviceSpan(d, u16(a < b ? a : b), u16(a < b ? b : a), row);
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
