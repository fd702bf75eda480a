#include "shapes/diagonal_lanes.h"

namespace gm {

namespace {

// True when no point of the segment can lie in the window: x - y and x + y
// change linearly along it, and every point of the window has each of them
// within the window's own range. A wide band's lines far outside cost a few
// comparisons this way instead of a clip. Only for a window the right way
// round; any other goes to the clip as before. Out of line: the DOS image
// is smaller so.
[[gnu::noinline]] bool missesWindow(const DrawState& s, i16 x1, i16 y1, i16 x2, i16 y2) {
    if (s.winXMin > s.winXMax || s.winYMin > s.winYMax) return false;
    const i32 d1 = i32(x1) - y1, d2 = i32(x2) - y2;
    const i32 dLo = i32(s.winXMin) - s.winYMax, dHi = i32(s.winXMax) - s.winYMin;
    if ((d1 < dLo && d2 < dLo) || (d1 > dHi && d2 > dHi)) return true;
    const i32 s1 = i32(x1) + y1, s2 = i32(x2) + y2;
    const i32 sLo = i32(s.winXMin) + s.winYMin, sHi = i32(s.winXMax) + s.winYMax;
    return (s1 < sLo && s2 < sLo) || (s1 > sHi && s2 > sHi);
}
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
// wraps, and of those the run [lo, hi] that missesWindow lets through
// (empty when lo > hi). In such a stretch its ends move by (tx, ty) a step,
// so x - y and x + y of each end change by fixed amounts, and each bound of
// the window holds for a run of steps.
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

[[gnu::noinline]] DiagonalLine DiagonalBand::line(u8 lane, u16 n) const {
    const i16 i = i16(ox + i16(n) * sx), j = i16(oy + i16(n) * sy);
    switch (lane) {
    case 0: return {i16(x1 - i), i16(y1 - j - sy), i16(x2 - i - sx), i16(y2 - j)};
    case 1: return {i16(x1 - i), i16(y1 - j), i16(x2 - i), i16(y2 - j)};
    case 2: return {i16(x1 + i + sx), i16(y1 + j), i16(x2 + i), i16(y2 + j + sy)};
    default: return {i16(x1 + i), i16(y1 + j), i16(x2 + i), i16(y2 + j)};
    }
}

// The steps from n on, a stretch without wrapping coordinates at a time,
// until one whose lanes reach the window: from the first step of the first
// lane that does to the last of any lane in that stretch, the steps that
// are drawn (between two lanes' runs a few may miss the window; drawn, they
// draw nothing).
u16 DiagonalLanes::next(const DiagonalBand& band, u16 n) {
    if (n <= reachEnd_) return n;
    const DrawState& s = d_.st;
    const u16 steps = band.steps();
    u16 at = n;
    if (s.winXMin > s.winXMax || s.winYMin > s.winYMax) {
        reachEnd_ = steps;  // no bounds: every step is drawn
    } else {
        for (; at < steps;) {
            i32 stretch = steps - at, first = stretch, last = -1;
            for (u8 lane = 0; lane < kLanes; ++lane) {
                i32 lo, hi;
                stretch = least(stretch, reach(s, band, lane, at, lo, hi));
                if (lo > hi) continue;
                first = least(first, lo);
                last = most(last, hi);
            }
            if (first < stretch) {
                reachEnd_ = at + least(last, stretch - 1);
                at = u16(at + first);
                break;
            }
            at = u16(at + stretch);
        }
    }
    // The steps passed over draw nothing, but end every lane's run.
    if (at != n) finish();
    return at;
}

void DiagonalLanes::line(u8 lane, i16 x1, i16 y1, i16 x2, i16 y2) {
    d_.st.curX = x2;
    d_.st.curY = y2;
    Run& r = runs_[lane % kLanes];
    DeviceSegment s;
    if (missesWindow(d_.st, x1, y1, x2, y2) || !SegmentOf(d_, x1, y1, x2, y2, s)) {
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
