#include "shapes/diagonal_lanes.h"

#include "adapter/frame_buffer.h"

namespace gm {

namespace {

i32 least(i32 a, i32 b) { return a < b ? a : b; }
i32 most(i32 a, i32 b) { return a < b ? b : a; }

// Narrows the steps [lo, hi] to those k with f + k * m >= bound, for m of
// -2, 0 or 2: x - y or x + y of a lane's end, which moves by (+-1, +-1) a
// step, or not at all (a band whose offset is 0).
void atLeast(i32 f, i32 m, i32 bound, i32& lo, i32& hi) {
    const i32 need = bound - f;
    if (need <= 0) {
        if (m < 0) hi = least(hi, -need >> 1);
    } else if (m > 0) {
        lo = most(lo, (need + 1) >> 1);
    } else {
        hi = -1;
    }
}

// The bounds the lanes' lines are planned against: w holds the window (x,
// y least, then greatest; DiagonalFill draws nothing in a reversed one) and
// the origin, and each axis is narrowed to where a point of a cut line must
// lie for the line to put a pixel on the screen. The window's points map to device positions
// org ... org + q (when they stay below 32768, where the words turn
// negative; else the axis keeps the window's bounds), and a device line's
// pixels lie within half a pixel of the segment between its ends, each end
// less than a pixel below the exact image of its world point: so a pixel
// on the screen's 0 ... last has a point of the cut line less than a pixel
// and a half beyond it. False when no position lands on the screen, and so
// no pixel does.
bool seen(i16* w, u16 scale) {
    for (u8 k = 0; k < 2; ++k) {
        const i16 min = w[k], max = w[k + 2], org = w[k + 4];
        const u16 q = u16(max - min) / scale, last = k ? devMaxY : devMaxX;
        if (q > u16(32767 - org)) continue;
        // The device offsets from ... to of the positions on the screen.
        const u16 from = org < 0 ? u16(-org) : 0, to = u16(last - org);
        if (org > i16(last) || from > q) return false;
        if (from) w[k] = i16(min + (from - 1) * scale);
        if (to + 2 <= q) w[k + 2] = i16(min + (to + 2) * scale);
    }
    return true;
}

// The lane's line from step n on: the steps before one of its coordinates
// wraps, and of those the run from ... to (to -1: none) at which the line
// may reach the bounds b (seen()). Every point within them has x - y and
// x + y within their ranges of them, and they change linearly along a
// line: a line with both ends beyond one such bound cannot reach them. In
// a stretch without wrapping the ends move by (tx, ty) a step, so x - y
// and x + y of each end change by fixed amounts, and each bound holds for
// a run of steps.
i32 reach(const i16* b, const DiagonalBand& band, u8 lane, u16 n, i32& from, i32& to) {
    const DiagonalLine l = band.line(lane, n);
    const i16* c = l.c;
    const i16 tx = lane < 2 ? i16(-band.sx) : band.sx, ty = lane < 2 ? i16(-band.sy) : band.sy;
    i32 free = 65536;  // more than any band's steps
    for (u8 k = 0; k < 4; ++k) {
        const i16 t = k & 1 ? ty : tx;
        if (t) free = least(free, t > 0 ? 32768 - c[k] : c[k] + 32769);
    }
    // A line whose ends lie more than 32767 apart on an axis is cut the
    // other way round the 16-bit range, where its ends tell nothing of what
    // the screen shows of it: such a line is planned against the window.
    if (((i32(c[2]) - c[0] + 32768) | (i32(c[3]) - c[1] + 32768)) >> 16) b += 6;
    i32 lo = 0, hi = free - 1;
    // x - y of both ends against xMin - yMax ... xMax - yMin, then x + y
    // against xMin + yMin ... xMax + yMax.
    for (i16 sign = -1; sign <= 1; sign = i16(sign + 2)) {
        const i32 v1 = c[0] + i32(sign) * c[1], v2 = c[2] + i32(sign) * c[3], m = tx + sign * ty;
        const bool diff = sign < 0;
        atLeast(most(v1, v2), m, b[0] + i32(sign) * b[diff ? 3 : 1], lo, hi);
        atLeast(-least(v1, v2), -m, -(b[2] + i32(sign) * b[diff ? 1 : 3]), lo, hi);
    }
    from = n + lo;
    to = lo <= hi ? n + hi : -1;
    return free;
}

}  // namespace

DiagonalLine DiagonalBand::line(u8 lane, u16 n) const {
    // Lanes 0 and 1 lie at -(i, j), 2 and 3 at (i, j); lane 0 is a half step
    // in at its start's y and its end's x, lane 2 at its start's x and its
    // end's y.
    i16 i = i16(ox + i16(n) * sx), j = i16(oy + i16(n) * sy);
    if (lane < 2) {
        i = i16(-i);
        j = i16(-j);
    }
    DiagonalLine l{{i16(x1 + i), i16(y1 + j), i16(x2 + i), i16(y2 + j)}};
    if (lane == 0) {
        l.c[1] = i16(l.c[1] - sy);
        l.c[2] = i16(l.c[2] - sx);
    } else if (lane == 2) {
        l.c[0] = i16(l.c[0] + sx);
        l.c[3] = i16(l.c[3] + sy);
    }
    return l;
}

void DiagonalLanes::plan(const DiagonalBand& band, u16 n, u16 steps) {
    i32 stretch = steps - n;
    const DrawState& s = d_.st;
    // The bounds seen() narrows, the origin, then the window.
    i16 b[10] = {s.winXMin, s.winYMin, s.winXMax, s.winYMax, s.orgX, s.orgY,
                 s.winXMin, s.winYMin, s.winXMax, s.winYMax};
    const bool shown = seen(b, s.scale);
    for (u8 lane = 0; lane < kLanes; ++lane) {
        to_[lane] = -1;
        if (shown) stretch = least(stretch, reach(b, band, lane, n, from_[lane], to_[lane]));
    }
    stretchEnd_ = n + stretch;
}

u16 DiagonalLanes::next(const DiagonalBand& band, u16 n) {
    const u16 steps = band.steps;
    i32 at = n;
    while (at < steps) {
        if (at >= stretchEnd_) plan(band, u16(at), steps);
        i32 first = stretchEnd_;
        for (u8 lane = 0; lane < kLanes; ++lane)
            if (to_[lane] >= at) first = least(first, most(from_[lane], at));
        if (first < stretchEnd_) {
            at = first;
            break;
        }
        at = stretchEnd_;
    }
    // The steps passed over draw nothing, but end every lane's run.
    if (at != n) finish();
    step_ = at;
    return u16(at);
}

void DiagonalLanes::line(u8 lane, i16 x1, i16 y1, i16 x2, i16 y2) {
    Run& r = runs_[lane];
    DeviceSegment s;
    if (step_ < from_[lane] || step_ > to_[lane] || !SegmentOf(d_, x1, y1, x2, y2, s)) {
        close(r);
        return;
    }
    if (r.open && s == r.segment) {
        r.evenLength = !r.evenLength;
        return;
    }
    close(r);
    DrawSegment(d_, s);
    r = {s, true, false};
}

void DiagonalLanes::close(Run& r) {
    // In XOR mode a run of even length leaves its pixels as they were.
    if (r.open && r.evenLength && !d_.mode.clear) DrawSegment(d_, r.segment);
    r.open = false;
}

void DiagonalLanes::finish() {
    for (Run& r : runs_) close(r);
}

}  // namespace gm
