#include "geometry/mapping.h"

#include "adapter/frame_buffer.h"

namespace gm {

void SetWindow(Driver& d, i16 xMin, i16 yMin, i16 xMax, i16 yMax) {
    d.st.winXMin = xMin;
    d.st.winYMin = yMin;
    d.st.winXMax = xMax;
    d.st.winYMax = yMax;
}

void SetOrigin(Driver& d, i16 x, i16 y) {
    d.st.orgX = x;
    d.st.orgY = y;
}

void MoveTo(Driver& d, i16 x, i16 y) {
    d.st.curX = x;
    d.st.curY = y;
}

void MoveRel(Driver& d, i16 dx, i16 dy) {
    d.st.curX = i16(d.st.curX + dx);
    d.st.curY = i16(d.st.curY + dy);
}

u16 GetScale(Driver& d) { return d.st.scale; }

u16 scaleTableValues(u16 s) {
    return u32(s) * devWidth >= 0x8000 ? u16(32767 / s) : devWidth;
}

// Writes v into s consecutive entries for each device offset v, as far as
// the allocated block reaches.
static void fillScaleTable(Driver& d, u16 s) {
    const u16 values = scaleTableValues(s);
    u16 room = d.scaleEntries;
    u16 filled = 0;
    for (u16 v = 0; v < values && room > 0; ++v) {
        u16 run = s < room ? s : room;
        d.io.farFillWords({u16(filled * 2), d.st.scaleSeg}, run, v);
        filled = u16(filled + run);
        room = u16(room - run);
    }
    d.scaleFilled = filled;
}

u16 SetScale(Driver& d, u16 s) {
    if (s == 0) return d.st.scale;  // no such scale: keep the one in force
    if (s != 1 && s != d.st.tableScale) {
        fillScaleTable(d, s);
        d.st.tableScale = s;
    }
    d.st.scale = s;
    return s;
}

// The reduction of a world offset: the table where it holds the offset,
// the same division where it does not (a table too small or absent).
static u16 reduce(Driver& d, u16 o) {
    if (d.st.scale == 1) return o;
    if (o < d.scaleFilled && d.st.tableScale == d.st.scale)
        return d.io.farRead16({u16(o * 2), d.st.scaleSeg});
    return u16(o / d.st.scale);
}

u16 WorldToDeviceX(Driver& d, i16 x) {
    return u16(reduce(d, u16(x - d.st.winXMin)) + d.st.orgX);
}

u16 WorldToDeviceY(Driver& d, i16 y) {
    return u16(reduce(d, u16(y - d.st.winYMin)) + d.st.orgY);
}

}  // namespace gm
