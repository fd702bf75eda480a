#include "geometry/bold_lines.h"

#include "geometry/lines.h"
#include "geometry/mapping.h"

namespace gm {

namespace {

i32 magnitude(i16 v) { return v < 0 ? -i32(v) : i32(v); }

// The row of BoldOffsets for a displacement: a vertical one (a point
// among them) takes the steep row, a horizontal one the shallow row, whose
// side lines are the same with either end first.
u8 directionRow(i16 dx, i16 dy, u16 scale) {
    const i32 ax = magnitude(dx), ay = magnitude(dy);
    u8 row;
    if (ax < ay || ax == 0) row = 0;
    else if (ax > ay) row = 1;
    else row = (dx < 0) != (dy < 0) ? 2 : 3;
    return scale == 1 ? row : u8(row + 4);
}

}  // namespace

void BoldLineRel(Driver& d, i16 dx, i16 dy) {
    const u16 s = d.st.scale;
    const i16 x = d.st.curX, y = d.st.curY, ex = i16(x + dx), ey = i16(y + dy);
    // Up to scale 2, the two side lines first, each from the offsets of its
    // two ends; then the line itself, which leaves the position at its end.
    if (s <= 2) {
        const i8* row = BoldOffsets[directionRow(dx, dy, s)];
        for (const i8* o = row; o != row + 8; o += 4)
            Line(d, i16(x + o[0]), i16(y + o[1]), i16(ex + o[2]), i16(ey + o[3]));
    }
    Line(d, x, y, ex, ey);
}

void BoldLine(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2) {
    MoveTo(d, x1, y1);
    BoldLineRel(d, i16(x2 - x1), i16(y2 - y1));
}

}  // namespace gm
