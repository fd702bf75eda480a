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

// The walk's rows that the table holds: of the rows k + step * i (i = 0 ...
// n), those with i in [i0, i1]; false when none.
bool rowsInTable(u16 rows, i32 k, i32 n, i16 step, i32& i0, i32& i1) {
    i0 = step > 0 ? -k : k - (rows - 1);
    i1 = step > 0 ? rows - 1 - k : k;
    if (i0 < 0) i0 = 0;
    if (i1 > n) i1 = n;
    return i0 <= i1;
}

// A Bresenham walk along x from (x, k) to column end (the table's entry k
// for the first row), the row moving by step (dM > dm): the points of each
// row come as one run, recorded at once. The decision value starts at
// 2 dm - dM and takes 2 dm a column; a positive value ends the row's run,
// and the next starts with 2 dm - 2 dM added. So the first run has
// dM / (2 dm) columns after its first, and every later run q or q + 1 of
// them (q = dM / dm - 1, from a value that ended a run, in (0, 2 dm]): one
// test a row in place of one a column. The walk has dm + 1 runs, the last
// ending at end; those on the table's rows are recorded (widenRuns), the
// last cut at end.
void walkRuns(SpanTable& t, i32 k, i16 x, i16 end, u16 dM, u16 dm, i16 step) {
    i32 i0, i1;
    if (!rowsInTable(t.rows(), k, dm, step, i0, i1)) return;
    // With dm = 0 the first run is the only one, cut at end.
    const u16 q = dm ? u16(dM / dm - 1) : 0, first = dm ? u16((dM >> 1) / dm) : dM;
    const i32 straight = 2 * i32(dm);
    WidenRuns w{{u16(4 * (k + step * i0)), t.segment()},
                u16(i1 - i0 + 1),
                u16(i0),
                i16(4 * step),
                q,
                x,
                i16(x + first),
                end,
                0,
                straight * (first + 1) - dM,
                straight * (q + 1) - 2 * i32(dM),
                straight};
    widenRuns(t, w);
}

// A Bresenham walk down the rows from (x, k), n rows more, x moving by step
// (dM >= dm; 45 degrees when equal): one point a row, those on the table's
// rows recorded (widenPoints).
void walkPoints(SpanTable& t, i32 k, i16 x, u16 n, u16 dM, u16 dm, i16 step) {
    i32 i0, i1;
    if (!rowsInTable(t.rows(), k, n, 1, i0, i1)) return;
    const i32 straight = 2 * i32(dm);
    WidenPoints w{{u16(4 * (k + i0)), t.segment()}, u16(i1 - i0 + 1), u16(i0), step, x, straight - dM,
                  straight, straight - 2 * i32(dM)};
    widenPoints(t, w);
}

// The least and greatest of the four corners' values on one axis: each
// end's two put in order, then the ends' least and greatest compared.
void axisBounds(i16 a, i16 b, i16 c, i16 d, i16& least, i16& greatest) {
    if (a > b) {
        const i16 t = a;
        a = b;
        b = t;
    }
    if (c > d) {
        const i16 t = c;
        c = d;
        d = t;
    }
    least = a < c ? a : c;
    greatest = b > d ? b : d;
}

}  // namespace

Band WideLineCorners(i16 x1, i16 y1, i16 x2, i16 y2, i16 width) {
    Band b;
    b.ox = b.oy = 0;  // the axis kinds have none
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
    BandBounds r;
    axisBounds(b.p1.x, b.p2.x, b.p3.x, b.p4.x, r.minX, r.maxX);
    axisBounds(b.p1.y, b.p2.y, b.p3.y, b.p4.y, r.minY, r.maxY);
    return r;
}

bool BandRejected(const Driver& d, const Band& b) {
    const BandBounds r = BoundsOf(b);
    const auto& s = d.st;
    return r.minX > s.winXMax || r.maxX < s.winXMin || r.minY > lastSpanRow(d) || r.maxY < s.winYMin;
}

void WalkEdge(SpanTable& t, Corner p, Corner q) {
    const u16 mx = magnitude16(p.x, q.x), my = magnitude16(p.y, q.y);
    // From the end of least x along x, else of least y.
    const bool alongX = mx > my;
    if (alongX ? p.x > q.x : p.y > q.y) {
        const Corner s = p;
        p = q;
        q = s;
    }
    const i32 k = i32(p.y) - t.firstRow();
    if (alongX) walkRuns(t, k, p.x, q.x, mx, my, p.y <= q.y ? i16(1) : i16(-1));
    else walkPoints(t, k, p.x, my, my, mx, p.x <= q.x ? i16(1) : i16(-1));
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
