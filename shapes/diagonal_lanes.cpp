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

}  // namespace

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
