#include "shapes/diagonal_lanes.h"

namespace gm {

void DiagonalLanes::line(u8 lane, i16 x1, i16 y1, i16 x2, i16 y2) {
    d_.st.curX = x2;
    d_.st.curY = y2;
    Run& r = runs_[lane % kLanes];
    DeviceSegment s;
    if (!SegmentOf(d_, x1, y1, x2, y2, s)) {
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
