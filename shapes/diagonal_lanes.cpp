#include "shapes/diagonal_lanes.h"

namespace gm {

namespace {

i32 least(i32 a, i32 b) { return a < b ? a : b; }
i32 most(i32 a, i32 b) { return a < b ? b : a; }

// Narrows the steps [lo, hi] to those k with f + k * m >= bound.
void atLeast(i32 f, i32 m, i32 bound, i32& lo, i32& hi) {
    const i32 need = bound - f;
    if (m > 0) {
        if (need > 0) lo = most(lo, (need + m - 1) / m);
    } else if (need > 0) {
        hi = -1;
    } else if (m < 0) {
        hi = least(hi, -need / -m);
    }
}

// The lane's line from step n on: the steps before one of its coordinates
// wraps, and of those the run [lo, hi] (empty when lo > hi) at which the
// line may reach the window. Every point of the window has x - y and x + y
// within the window's own ranges of them, and they change linearly along a
// line: a line with both ends beyond one such bound cannot reach it. In a
// stretch without wrapping the ends move by (tx, ty) a step, so x - y and
// x + y of each end change by fixed amounts, and each bound holds for a run
// of steps.
[[gnu::noinline]] i32 reach(const DrawState& s, const DiagonalBand& band, u8 lane, u16 n, i32& lo, i32& hi) {
    const DiagonalLine l = band.line(lane, n);
    const i16 tx = lane < 2 ? i16(-band.sx) : band.sx, ty = lane < 2 ? i16(-band.sy) : band.sy;
    const i16 c[4] = {l.x1, l.y1, l.x2, l.y2};
    i32 free = 65536;  // more than any band's steps
    for (u8 k = 0; k < 4; ++k) {
        const i16 t = k & 1 ? ty : tx;
        if (t) free = least(free, t > 0 ? 32768 - c[k] : c[k] + 32769);
    }
    lo = 0;
    hi = free - 1;
    // x - y of both ends against winXMin - winYMax ... winXMax - winYMin,
    // then x + y against winXMin + winYMin ... winXMax + winYMax.
    for (i16 sign = -1; sign <= 1; sign = i16(sign + 2)) {
        const i32 v1 = l.x1 + i32(sign) * l.y1, v2 = l.x2 + i32(sign) * l.y2, m = tx + sign * ty;
        const bool diff = sign < 0;
        atLeast(most(v1, v2), m, s.winXMin + i32(sign) * (diff ? s.winYMax : s.winYMin), lo, hi);
        atLeast(-least(v1, v2), -m, -(s.winXMax + i32(sign) * (diff ? s.winYMin : s.winYMax)), lo, hi);
    }
    return free;
}

}  // namespace

DiagonalLine DiagonalBand::line(u8 lane, u16 n) const {
    // Lanes 0 and 1 lie at -(i, j), 2 and 3 at (i, j); lane 0 is a half step
    // in at its start's y and its end's x, lane 2 at its start's x and its
    // end's y.
    const i16 i = i16(ox + i16(n) * sx), j = i16(oy + i16(n) * sy);
    const i16 si = lane < 2 ? i16(-i) : i, sj = lane < 2 ? i16(-j) : j;
    const i16 hx = lane == 0 ? i16(-sx) : lane == 2 ? sx : i16(0), hy = lane == 0 ? i16(-sy) : lane == 2 ? sy : i16(0);
    return {i16(x1 + si + (lane == 2 ? hx : i16(0))), i16(y1 + sj + (lane == 0 ? hy : i16(0))),
            i16(x2 + si + (lane == 0 ? hx : i16(0))), i16(y2 + sj + (lane == 2 ? hy : i16(0)))};
}

void DiagonalLanes::plan(const DiagonalBand& band, u16 n) {
    const DrawState& s = d_.st;
    const i32 steps = band.steps();
    i32 stretch = steps - n;
    for (u8 lane = 0; lane < kLanes; ++lane) {
        i32 lo = 0, hi = steps - n - 1;
        // A window turned inside out has no such bounds: every line is clipped.
        if (s.winXMin <= s.winXMax && s.winYMin <= s.winYMax) stretch = least(stretch, reach(s, band, lane, n, lo, hi));
        from_[lane] = n + lo;
        to_[lane] = lo <= hi ? n + hi : -1;
    }
    stretchEnd_ = n + stretch;
}

u16 DiagonalLanes::next(const DiagonalBand& band, u16 n) {
    const u16 steps = band.steps();
    i32 at = n;
    while (at < steps) {
        if (at >= stretchEnd_) plan(band, u16(at));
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
    d_.st.curX = x2;
    d_.st.curY = y2;
    Run& r = runs_[lane % kLanes];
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
