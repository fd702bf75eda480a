#include "shapes/wide_line.h"

#include "shapes/pen.h"
#include "shapes/roots.h"

namespace gm {

namespace {

u16 magnitude(i16 v) { return v < 0 ? u16(-i32(v)) : u16(v); }

// |b - a| for 16-bit a and b: up to 65535.
u16 magnitude16(i16 a, i16 b) { return a < b ? u16(b - a) : u16(a - b); }

// n / l rounded half up.
u32 roundedQuotient(u32 n, u32 l) {
    const u32 q = n / l;
    return 2 * (n - q * l) >= l ? q + 1 : q;
}

// The corners at the perpendicular offset (ox, oy) from both end points.
void offsetCorners(Band& b, i16 x1, i16 y1, i16 x2, i16 y2) {
    b.p1 = {i16(x1 + b.ox), i16(y1 + b.oy)};
    b.p2 = {i16(x1 - b.ox), i16(y1 - b.oy)};
    b.p3 = {i16(x2 + b.ox), i16(y2 + b.oy)};
    b.p4 = {i16(x2 - b.ox), i16(y2 - b.oy)};
}

// One record per point of a Bresenham walk along the major axis: the minor
// coordinate steps by `step` when the decision value is positive. The
// coordinates stay between the edge's 16-bit ends; the decision value takes
// 32 bits. Along x, the points of one row come one after another: each such
// run is recorded at once.
template <bool AlongX>
void walkMajor(SpanTable& t, i16 major, i16 minor, i16 end, u16 dMajor, u16 dMinor, i16 step) {
    const i32 straight = 2 * i32(dMinor), diagonal = straight - 2 * i32(dMajor);
    i32 e = straight - dMajor;
    i16 runStart = major;
    for (;;) {
        if (!AlongX) t.widen(minor, minor, major);
        if (major >= end) break;
        ++major;
        if (e > 0) {
            if (AlongX) t.widen(runStart, i16(major - 1), minor);
            runStart = major;
            minor = i16(minor + step);
            e += diagonal;
        } else {
            e += straight;
        }
    }
    if (AlongX) t.widen(runStart, major, minor);
}

}  // namespace

Band WideLineCorners(i16 x1, i16 y1, i16 x2, i16 y2, i16 width) {
    Band b{};
    const i16 w = i16(width | 1);
    b.h = i16(w >> 1);
    const i16 dx = i16(x2 - x1), dy = i16(y2 - y1);
    if (dy == 0) {
        b.kind = BandKind::Horizontal;
        b.p1 = {x1, i16(y1 + b.h)};
        b.p2 = {x1, i16(y1 - b.h)};
        b.p3 = {x2, i16(y1 + b.h)};
        b.p4 = {x2, i16(y1 - b.h)};
        return b;
    }
    if (dx == 0) {
        b.kind = BandKind::Vertical;
        b.p1 = {i16(x1 - b.h), y1};
        b.p2 = {i16(x1 + b.h), y1};
        b.p3 = {i16(x1 - b.h), y2};
        b.p4 = {i16(x1 + b.h), y2};
        return b;
    }
    const u16 ax = magnitude(dx), ay = magnitude(dy);
    i16 u, v;
    if (ax == ay) {
        b.kind = BandKind::Diagonal;
        // w / sqrt(2), halved.
        u = v = i16((u32(7071) * u16(w) + 5000) / 10000 / 2);
    } else {
        b.kind = BandKind::General;
        const u32 L = ax < ay ? LineLength(ax, ay) : LineLength(ay, ax);
        u = i16(roundedQuotient(u32(u16(w)) * ay, L) / 2);
        v = i16(roundedQuotient(u32(u16(w)) * ax, L) / 2);
    }
    b.ox = dy > 0 ? u : i16(-u);
    b.oy = dx > 0 ? i16(-v) : v;
    offsetCorners(b, x1, y1, x2, y2);
    return b;
}

BandBounds BoundsOf(const Band& b) {
    const Corner c[4] = {b.p1, b.p2, b.p3, b.p4};
    BandBounds r{c[0].x, c[0].x, c[0].y, c[0].y};
    for (const Corner& p : c) {
        if (p.x < r.minX) r.minX = p.x;
        if (p.x > r.maxX) r.maxX = p.x;
        if (p.y < r.minY) r.minY = p.y;
        if (p.y > r.maxY) r.maxY = p.y;
    }
    return r;
}

bool BandRejected(const Driver& d, const Band& b) {
    const BandBounds r = BoundsOf(b);
    const auto& s = d.st;
    return r.minX > s.winXMax || r.maxX < s.winXMin || r.minY > lastSpanRow(d) || r.maxY < s.winYMin;
}

void WalkEdge(SpanTable& t, Corner p, Corner q) {
    const u16 mx = magnitude16(p.x, q.x), my = magnitude16(p.y, q.y);
    if (mx == my) {
        const i16 step = (q.x > p.x) == (q.y > p.y) ? i16(1) : i16(-1);
        if (q.y < p.y) {
            const Corner s = p;
            p = q;
            q = s;
        }
        i16 x = p.x;
        for (i16 y = p.y;; ++y, x = i16(x + step)) {
            t.widen(x, x, y);
            if (y == q.y) return;
        }
    }
    if (mx > my) {
        if (p.x > q.x) {
            const Corner s = p;
            p = q;
            q = s;
        }
        walkMajor<true>(t, p.x, p.y, q.x, mx, my, p.y <= q.y ? i16(1) : i16(-1));
    } else {
        if (p.y > q.y) {
            const Corner s = p;
            p = q;
            q = s;
        }
        walkMajor<false>(t, p.y, p.x, q.y, my, mx, p.x <= q.x ? i16(1) : i16(-1));
    }
}

void WideLine(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2, i16 width, u8 style) {
    DriverPen pen{d};
    DrawWideLine(d, pen, x1, y1, x2, y2, width, style);
}

void WideLineRel(Driver& d, i16 dx, i16 dy, i16 width, u8 style) {
    const i16 x = d.st.curX, y = d.st.curY;
    WideLine(d, x, y, i16(x + dx), i16(y + dy), width, style);
}

}  // namespace gm
