#include "geometry/points.h"

#include "adapter/frame_buffer.h"
#include "geometry/mapping.h"
#include "raster/raster.h"

namespace gm {

namespace {

// Number of dots along one axis: one per spacing from the offset to the
// window's far edge; 0 when the offset lies beyond it.
u16 dotCount(i16 min, i16 max, u16 off, u16 spacing) {
    const i16 span = i16(max - min - off);
    if (span < 0) return 0;
    return u16(u16(span) / spacing + 1);
}

// The first and last index k of dots first + k * step (0 <= k < count) that
// land on the screen's 0 ... limit; false when none does. Dots off the
// device are dropped, so only these are walked.
bool visible(i32 first, u16 step, u16 count, i32 limit, u16& kFirst, u16& kLast) {
    if (first > limit) return false;
    const i32 lo = first < 0 ? (-first + step - 1) / step : 0;
    i32 hi = (limit - first) / step;
    if (hi > i32(count) - 1) hi = i32(count) - 1;
    if (lo > hi) return false;
    kFirst = u16(lo);
    kLast = u16(hi);
    return true;
}

}  // namespace

void GridOffset(Driver& d, u16 spacing, u16 xOff, u16 yOff) {
    const u16 scale = d.st.scale;
    if (spacing == 0 || scale == 0) return;  // no grid without a step
    u16 nx = dotCount(d.st.winXMin, d.st.winXMax, xOff, spacing);
    u16 ny = dotCount(d.st.winYMin, d.st.winYMax, yOff, spacing);
    if (nx == 0 || ny == 0) return;
    u16 step = u16(spacing / scale);
    const i32 x0 = i16(u16(xOff / scale + d.st.orgX));
    const i32 y0 = i16(u16(yOff / scale + d.st.orgY));
    if (step == 0) {
        // Every dot lands on the first: set it, or invert it once per dot
        // (an odd count of dots when both counts are odd); walked as a grid
        // of one dot.
        if (!d.mode.clear && !(nx & ny & 1)) return;
        nx = ny = step = 1;
    }
    u16 kx0, kx1, ky0, ky1;
    if (!visible(x0, step, nx, devMaxX, kx0, kx1) || !visible(y0, step, ny, devMaxY, ky0, ky1)) return;
    const u16 xFirst = u16(x0 + i32(kx0) * step);
    u16 y = u16(y0 + i32(ky0) * step);
    for (u16 ky = ky0;; ++ky, y = u16(y + step)) {
        u16 x = xFirst;
        for (u16 kx = kx0;; ++kx, x = u16(x + step)) {
            DevicePixel(d, x, y);
            if (kx == kx1) break;
        }
        if (ky == ky1) break;
    }
}

void Grid(Driver& d, u16 spacing) { GridOffset(d, spacing, 0, 0); }

void PlotRel(Driver& d, i16 dx, i16 dy) {
    const i16 x = i16(d.st.curX + dx), y = i16(d.st.curY + dy);
    if (x > d.st.winXMax || y > d.st.winYMax || x < d.st.winXMin || y < d.st.winYMin) return;
    DevicePixel(d, WorldToDeviceX(d, x), WorldToDeviceY(d, y));
}

// A word of a point list, at offset at from its start; out of line for the
// image's size, every read of the list sharing its one far read.
[[gnu::noinline]] static i16 listWord(Driver& d, FarPtr points, u16 at) {
    return i16(d.io.farRead16({u16(points.off + at), points.seg}));
}

void PointList(Driver& d, i16 count, FarPtr points) {
    const i16 savedX = d.st.curX, savedY = d.st.curY;
    auto word = [&](u16 at) { return listWord(d, points, at); };
    d.st.curX = word(0);
    d.st.curY = word(2);
    PlotRel(d, 0, 0);
    // Records are read only while they lie within the list's segment.
    const u32 records = (0x10000u - points.off) / 4;
    for (i16 k = 1; k < count && u32(k) < records; ++k) {
        const i16 dx = word(u16(4 * k)), dy = word(u16(4 * k + 2));
        if (dx == 0 && dy == 0) break;
        PlotRel(d, dx, dy);
    }
    d.st.curX = savedX;
    d.st.curY = savedY;
}

}  // namespace gm
