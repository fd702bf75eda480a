// The device line and the device dashed line.
#include "adapter/frame_buffer.h"
#include "raster/raster.h"
#include "raster/runs.h"

namespace gm {

namespace {

// Device coordinates travel as 16-bit words; a value past the screen's left
// or top edge arrives as a large word and is negative here.
inline i32 sx(u16 v) { return i16(v); }

inline i32 absDiff(i32 a, i32 b) { return a > b ? a - b : b - a; }

inline bool inside(i32 x, i32 y) { return x >= 0 && x <= devMaxX && y >= 0 && y <= devMaxY; }

// A walk with an end off the screen takes the pixels k = 0 ... n along the
// major axis, the minor axis moving by s on minorSteps(k) of the first k.
// Only the run of steps that lands on the screen is walked, from the same
// position, decision value and dash phase as the whole walk would reach
// there: a line far off the screen costs nothing and a long one no more
// than the screen.
struct Walk {
    i32 n, dMajor, dMinor;

    // How many of the first k steps move the minor axis: the count that
    // keeps the decision value 2 * dMinor - dMajor + 2 * k * dMinor -
    // 2 * dMajor * count in (2 * dMinor - 2 * dMajor, 2 * dMinor].
    u32 minorSteps(u32 k) const {
        const u32 p = k * u32(dMinor);
        return p / u32(dMajor) + (2 * (p % u32(dMajor)) > u32(dMajor) ? 1 : 0);
    }
    // The decision value after k steps.
    i32 decision(u32 k) const {
        const u32 p = k * u32(dMinor);
        const i32 r = i32(p % u32(dMajor));
        return 2 * dMinor - dMajor + 2 * (r - (2 * r > dMajor ? dMajor : 0));
    }
    // The first k in [lo, n + 1) whose minorSteps(k) reaches count (n + 1 if none).
    i32 firstReaching(u32 count, i32 lo) const {
        i32 hi = n + 1;
        while (lo < hi) {
            const i32 mid = lo + (hi - lo) / 2;
            if (minorSteps(u32(mid)) >= count) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    }
    // The steps [first, last] with the major coordinate a + k in [0, majorMax]
    // and the minor one b + s * minorSteps(k) in [0, minorMax]; false if none.
    bool visible(i32 a, i32 majorMax, i32 b, i32 minorMax, i32 s, i32& first, i32& last) const {
        first = a < 0 ? -a : 0;
        last = majorMax - a < n ? majorMax - a : n;
        // The minor axis is on the screen while minorSteps(k) lies in [lo, hi].
        const i32 lo = s > 0 ? -b : b - minorMax, hi = s > 0 ? minorMax - b : b;
        if (hi < 0 || first > last) return false;
        if (lo > 0) first = firstReaching(u32(lo), first);
        const i32 beyond = firstReaching(u32(hi) + 1, first);
        if (beyond - 1 < last) last = beyond - 1;
        return first <= last;
    }
};

// A Bresenham walk entered at its first pixel on the screen: n pixels (n >= 1)
// from p, the decision value e, the dash phase. Every pixel writes the bank
// register with its row's bank, then combines its bit (dashed: only in the
// first two of every four phases).
struct Stepper {
    FramePos p;
    i32 e, straight, diagonal;
    u16 n;
    u8 phase;
    bool up;  // along columns: the minor step is a row up; along rows: a bit left
};

// Mostly horizontal: a column a pixel, a row up or down on a positive decision.
template <class Op, bool Dashed>
u8 stepColumns(Platform& io, Stepper w) {
    FramePos p = w.p;
    for (;;) {
        io.portOut(kPortBank, p.bank());
        if (!Dashed || !(w.phase & 2)) Op::bit(io, p.off, p.bp);
        if (--w.n == 0) return p.bank();
        if (Dashed) ++w.phase;
        bitRight(p);
        if (w.e > 0) {
            if (w.up) rowUp(p);
            else rowDown(p);
            w.e += w.diagonal;
        } else {
            w.e += w.straight;
        }
    }
}

// Mostly vertical: a row down a pixel, a bit right or left on a positive decision.
template <class Op, bool Dashed>
u8 stepRows(Platform& io, Stepper w) {
    FramePos p = w.p;
    for (;;) {
        io.portOut(kPortBank, p.bank());
        if (!Dashed || !(w.phase & 2)) Op::bit(io, p.off, p.bp);
        if (--w.n == 0) return p.bank();
        if (Dashed) ++w.phase;
        rowDown(p);
        if (w.e > 0) {
            if (w.up) bitLeft(p);
            else bitRight(p);
            w.e += w.diagonal;
        } else {
            w.e += w.straight;
        }
    }
}

template <bool Dashed>
void step(Driver& d, const Stepper& w, bool columns) {
    u8 bank;
    if (d.mode.clear) bank = columns ? stepColumns<SetPixels, Dashed>(d.io, w) : stepRows<SetPixels, Dashed>(d.io, w);
    else bank = columns ? stepColumns<InvertPixels, Dashed>(d.io, w) : stepRows<InvertPixels, Dashed>(d.io, w);
    d.bankShadow = bank;
}

inline void swap(i32& a, i32& b) {
    const i32 t = a;
    a = b;
    b = t;
}

// Exchanges the two ends of a line.
void swapEnds(i32& x1, i32& y1, i32& x2, i32& y2) {
    swap(x1, x2);
    swap(y1, y2);
}

// Exchanges the axes: each end's x becomes its y and its y its x.
void swapAxes(i32& x1, i32& y1, i32& x2, i32& y2) {
    swap(x1, y1);
    swap(x2, y2);
}

// A Bresenham walk from the left end (dx >= dy) or the upper end. A line
// with an end off the screen enters the walk at its first step on the screen,
// in the state (decision value, minor position, dash phase) that the whole
// walk reaches there, and leaves it at its last. False when no step lands
// on the screen. Shared by the plain and the dashed line.
bool enterWalk(i32 x1, i32 y1, i32 x2, i32 y2, bool dashed, Stepper& w, bool& columns) {
    const i32 dx = absDiff(x1, x2), dy = absDiff(y1, y2);
    const bool whole = inside(x1, y1) && inside(x2, y2);
    columns = dx >= dy && (dashed || dx > dy);
    // Along rows, the same walk with the two axes' roles exchanged: (x1, y1)
    // ... (x2, y2) as (major, minor) from here on, from the lower major end.
    if (!columns) swapAxes(x1, y1, x2, y2);
    if (x1 > x2) swapEnds(x1, y1, x2, y2);
    const i32 dMajor = columns ? dx : dy, dMinor = columns ? dy : dx;
    const bool minorBack = y1 > y2;
    w = Stepper{{}, 2 * dMinor - dMajor, 2 * dMinor, 2 * dMinor - 2 * dMajor, u16(dMajor + 1), 0, minorBack};
    if (!whole) {
        const Walk walk{dMajor, dMajor, dMinor};
        const i32 s = minorBack ? -1 : 1;
        i32 first, last;
        if (!walk.visible(x1, columns ? devMaxX : devMaxY, y1, columns ? devMaxY : devMaxX, s, first, last))
            return false;
        w.e = walk.decision(u32(first));
        y1 += s * i32(walk.minorSteps(u32(first)));
        x1 += first;
        w.n = u16(last - first + 1);
        w.phase = u8(first);
    }
    w.p = columns ? framePos(u16(x1), u16(y1)) : framePos(u16(y1), u16(x1));
    return true;
}

template <bool Dashed>
void bresenham(Driver& d, i32 x1, i32 y1, i32 x2, i32 y2) {
    Stepper w;
    bool columns;
    if (enterWalk(x1, y1, x2, y2, Dashed, w, columns)) step<Dashed>(d, w, columns);
}


// The pixels (x, y1) ... (x, y2), from the top down, cut to the screen.
void column(Driver& d, i32 x, i32 y1, i32 y2) {
    if (x < 0 || x > devMaxX) return;
    if (y1 < 0) y1 = 0;
    if (y2 > devMaxY) y2 = devMaxY;
    if (y1 > y2) return;
    SelectBank(d, rowBank(u16(y1)));
    const FramePos p = framePos(u16(x), u16(y1));
    const u16 n = u16(y2 - y1 + 1);
    if (d.mode.clear) CombineColumn<SetPixels>(d.io, p, n);
    else CombineColumn<InvertPixels>(d.io, p, n);
    d.bankShadow = rowBank(u16(y2));
}

// One pixel per row from (x1, y1) down to row y2, x moving by s each row.
// Only the part on the screen is walked.
void diagonal(Driver& d, i32 x1, i32 y1, i32 y2, i32 s) {
    i32 first = 0, last = y2 - y1;
    if (-y1 > first) first = -y1;
    if (devMaxY - y1 < last) last = devMaxY - y1;
    i32 xFirst = s > 0 ? -x1 : x1 - devMaxX;  // steps before x enters the screen
    i32 xLast = s > 0 ? devMaxX - x1 : x1;    // steps until it leaves
    if (xFirst > first) first = xFirst;
    if (xLast < last) last = xLast;
    if (first > last) return;
    const u16 x = u16(x1 + s * first), y = u16(y1 + first), n = u16(last - first + 1);
    SelectBank(d, rowBank(y));
    const FramePos p = framePos(x, y);
    if (d.mode.clear) {
        if (s > 0) CombineColumn<SetPixels, Rightward>(d.io, p, n);
        else CombineColumn<SetPixels, Leftward>(d.io, p, n);
    } else {
        if (s > 0) CombineColumn<InvertPixels, Rightward>(d.io, p, n);
        else CombineColumn<InvertPixels, Leftward>(d.io, p, n);
    }
    d.bankShadow = rowBank(u16(y + n - 1));
}

}  // namespace

void DeviceLine(Driver& d, u16 ux1, u16 uy1, u16 ux2, u16 uy2) {
    i32 x1 = sx(ux1), y1 = sx(uy1), x2 = sx(ux2), y2 = sx(uy2);
    if (y1 == y2) return SpanRow(d, i16(x1 < x2 ? x1 : x2), i16(x1 < x2 ? x2 : x1), i16(y1));
    if (x1 == x2) {
        if (y1 > y2) column(d, x1, y2, y1);
        else column(d, x1, y1, y2);
        return;
    }
    if (absDiff(x1, x2) == absDiff(y1, y2)) {
        if (y2 < y1) swapEnds(x1, y1, x2, y2);
        diagonal(d, x1, y1, y2, x2 > x1 ? 1 : -1);
        return;
    }
    bresenham<false>(d, x1, y1, x2, y2);
}

void DeviceSpan(Driver& d, u16 x1, u16 x2, u16 y) { SpanRow(d, i16(x1), i16(x2), i16(y)); }

void DeviceDashLine(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2) {
    bresenham<true>(d, sx(x1), sx(y1), sx(x2), sx(y2));
}

}  // namespace gm
