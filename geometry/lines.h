// Solid and dashed lines in world coordinates, clipped to the window.
#pragma once

#include "core/state.h"

namespace gm {

void Line(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2);

// What a solid world line puts on the device: its part in the window,
// mapped, ordered as the device line takes it. Line is SegmentOf, then
// DrawSegment, with the position moved to the line's end.
struct DeviceSegment {
    u16 x1, y1, x2, y2;
    bool operator==(const DeviceSegment&) const = default;
};
bool SegmentOf(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2, DeviceSegment& out);
void DrawSegment(Driver& d, const DeviceSegment& s);
void LineRel(Driver& d, i16 dx, i16 dy);
void DashLine(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2);
void DashLineRel(Driver& d, i16 dx, i16 dy);

}  // namespace gm
