#include "geometry/lines.h"

#include "geometry/clip.h"
#include "geometry/mapping.h"
#include "raster/raster.h"
#include "raster/runs.h"

namespace gm {

namespace {

struct DevicePoint {
    u16 x, y;
    bool operator==(const DevicePoint&) const = default;
};

DevicePoint map(Driver& d, WorldPoint p) { return {WorldToDeviceX(d, p.x), WorldToDeviceY(d, p.y)}; }

// Moves the current position to the unclipped end and returns both ends.
void advance(Driver& d, i16 dx, i16 dy, WorldPoint& p0, WorldPoint& p1) {
    p0 = {d.st.curX, d.st.curY};
    p1 = {i16(p0.x + dx), i16(p0.y + dy)};
    d.st.curX = p1.x;
    d.st.curY = p1.y;
}

// The axis-parallel cut: [lo, hi] of the moving axis against [min, max],
// with the fixed coordinate tested against its own range.
bool cutAxis(i16 fixed, i16 fixedMin, i16 fixedMax, i16 a, i16 b, i16 min, i16 max, i16& lo, i16& hi) {
    if (fixed < fixedMin || fixed > fixedMax) return false;
    lo = a < b ? a : b;
    hi = a < b ? b : a;
    if (lo > max || hi < min) return false;
    if (lo < min) lo = min;
    if (hi > max) hi = max;
    return true;
}

// The device segment of the line from p0 by (dx, dy); false when nothing
// of it lies in the window.
bool segmentFrom(Driver& d, WorldPoint p0, i16 dx, i16 dy, DeviceSegment& out) {
    WorldPoint p1{i16(p0.x + dx), i16(p0.y + dy)};
    const auto& s = d.st;
    if (dx == 0) {
        i16 lo, hi;
        if (!cutAxis(p0.x, s.winXMin, s.winXMax, p0.y, p1.y, s.winYMin, s.winYMax, lo, hi)) return false;
        p0 = {p0.x, lo};
        p1 = {p0.x, hi};
    } else if (dy == 0) {
        i16 lo, hi;
        if (!cutAxis(p0.y, s.winYMin, s.winYMax, p0.x, p1.x, s.winXMin, s.winXMax, lo, hi)) return false;
        p0 = {lo, p0.y};
        p1 = {hi, p0.y};
    } else if (!ClipSegment(d, p0, p1)) {
        return false;
    }
    DevicePoint a = map(d, p0), b = map(d, p1);
    // The device line takes a vertical pair top first and a horizontal pair
    // left first; mapped coordinates compare as signed device positions.
    if ((a.x == b.x && i16(a.y) > i16(b.y)) || (a.y == b.y && i16(a.x) > i16(b.x))) {
        DevicePoint t = a;
        a = b;
        b = t;
    }
    out = {a.x, a.y, b.x, b.y};
    return true;
}

// A line along row y from x1 to x2: its part in the window, mapped, as
// one device span (a single pixel where both ends map to one), without the
// segment between. Always inline: its call took 11 of the 212
// instructions of a horizontal line across the screen.
[[gnu::always_inline]] inline void row(Driver& d, i16 x1, i16 x2, i16 y) {
    const auto& s = d.st;
    i16 lo, hi;
    if (!cutAxis(y, s.winYMin, s.winYMax, x1, x2, s.winXMin, s.winXMax, lo, hi)) return;
    u16 a = WorldToDeviceX(d, lo), b = WorldToDeviceX(d, hi);
    const u16 dy = WorldToDeviceY(d, y);
    if (i16(a) > i16(b)) {
        const u16 t = a;
        a = b;
        b = t;
    }
    SpanRow(d, i16(a), i16(b), i16(dy));
}

}  // namespace

bool SegmentOf(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2, DeviceSegment& out) {
    return segmentFrom(d, {x1, y1}, i16(x2 - x1), i16(y2 - y1), out);
}

void DrawSegment(Driver& d, const DeviceSegment& s) {
    if (s.x1 == s.x2 && s.y1 == s.y2) DevicePixel(d, s.x1, s.y1);
    else DeviceLine(d, s.x1, s.y1, s.x2, s.y2);
}

// The line from the position to its end: Line's, whose one copy of the
// row path serves both.
void LineRel(Driver& d, i16 dx, i16 dy) {
    const i16 x = d.st.curX, y = d.st.curY;
    Line(d, x, y, i16(x + dx), i16(y + dy));
}

// Passes the start on rather than reading back the position just stored:
// the read would wait for every store before it, a row of pixels included.
void Line(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2) {
    d.st.curX = x2;
    d.st.curY = y2;
    if (y1 == y2) return row(d, x1, x2, y1);
    DeviceSegment s;
    if (segmentFrom(d, {x1, y1}, i16(x2 - x1), i16(y2 - y1), s)) DrawSegment(d, s);
}

void DashLineRel(Driver& d, i16 dx, i16 dy) {
    WorldPoint p0, p1;
    advance(d, dx, dy, p0, p1);
    if (!ClipSegment(d, p0, p1)) return;
    DevicePoint a = map(d, p0), b = map(d, p1);
    if (a == b) DevicePixel(d, a.x, a.y);
    else DeviceDashLine(d, a.x, a.y, b.x, b.y);
}

void DashLine(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2) {
    MoveTo(d, x1, y1);
    DashLineRel(d, i16(x2 - x1), i16(y2 - y1));
}

}  // namespace gm
