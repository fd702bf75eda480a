/*
 * Reports the maximum coordinates, sets the drawing colour, and saves or restores the drawing
 * state through a single record in the driver.
 */
#include "driver/attributes.h"

#include "adapter/frame_buffer.h"
#include "geometry/mapping.h"

namespace gm {

void GetExtent(Driver& d, FarPtr maxXOut, FarPtr maxYOut) {
    d.io.farWrite16(maxXOut, devMaxX);
    d.io.farWrite16(maxYOut, devMaxY);
}

u8 GetColor(Driver& d) { return d.st.color; }

void SetColor(Driver& d, u16 colour) {
    // Only the low byte counts: 0x0107 becomes 7 and is stored as 15, while 16 changes nothing.
    const u8 c = u8(colour);
    if (c > 15) return;
    d.st.color = ColorMap[c];
}

// One slot, not a stack: a second push overwrites the first.
void PushState(Driver& d) {
    PushedState& p = d.st.pushedState;
    p.color = d.st.color;
    p.scale = d.st.scale;
    p.curX = d.st.curX;
    p.curY = d.st.curY;
    p.winXMin = d.st.winXMin;
    p.winYMin = d.st.winYMin;
    p.winXMax = d.st.winXMax;
    p.winYMax = d.st.winYMax;
    p.orgX = d.st.orgX;
    p.orgY = d.st.orgY;
}

void PopState(Driver& d) {
    const PushedState& p = d.st.pushedState;
    // SetColor ignores values above 15, so only this store would restore one; 0 and 15 map to
    // themselves.
    d.st.color = p.color;
    SetColor(d, p.color);
    SetScale(d, p.scale);  // rebuilds the table only for a scale it does not hold
    d.st.curX = p.curX;
    d.st.curY = p.curY;
    d.st.winXMin = p.winXMin;
    d.st.winYMin = p.winYMin;
    d.st.winXMax = p.winXMax;
    d.st.winYMax = p.winYMax;
    d.st.orgX = p.orgX;
    d.st.orgY = p.orgY;
}

}  // namespace gm
