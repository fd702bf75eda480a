// What the wide shapes draw with. Each shape's steps are written once
// against a pen with these members; the driver's pen below reaches the other
// drawing families, and a test's pen can record the calls in order.
//
//   line(x1, y1, x2, y2)                    Line
//   row(x1, x2, y)                          Line(x1, y, x2, y) (shapes/oval.h)
//   diagonalLanes()                         lines in lanes (shapes/diagonal_lanes.h)
//   windowHoldsPoints()                     false for a reversed window
//   plotRel(dx, dy)                         PlotRel
//   fillRect(x1, y1, x2, y2)                FillRect
//   deviceRows(table, rows)                 the table's rows on the device
//                                           (shapes/span_table.h)
//   arcRows(table, rows)                    the table's rows, a Line each
//                                           (shapes/wide_arc.h)
//   wideLine(x1, y1, x2, y2, width, style)  WideLine
//   filledCircle(x, y, r)                   Oval(x, y, r, r, 1)
//   directOval(x, y, rx, ry)                where an oval's points and rows may
//                                           skip the world path (shapes/oval.h)
#pragma once

#include "geometry/lines.h"
#include "geometry/points.h"
#include "geometry/rectangles.h"
#include "raster/raster.h"
#include "shapes/diagonal_lanes.h"
#include "shapes/oval.h"
#include "shapes/wide_arc.h"
#include "shapes/wide_line.h"

namespace gm {

struct DriverPen {
    Driver& d;

    void line(i16 x1, i16 y1, i16 x2, i16 y2) { Line(d, x1, y1, x2, y2); }
    void row(i16 x1, i16 x2, i16 y) { Row(d, x1, x2, y); }
    DiagonalLanes diagonalLanes() { return DiagonalLanes{d}; }
    bool windowHoldsPoints() const { return d.st.winXMin <= d.st.winXMax && d.st.winYMin <= d.st.winYMax; }
    void plotRel(i16 dx, i16 dy) { PlotRel(d, dx, dy); }
    void fillRect(i16 x1, i16 y1, i16 x2, i16 y2) { FillRect(d, x1, y1, x2, y2); }
    void deviceRows(const SpanTable& t, const DeviceRows& r) { FillDeviceRows(d, t, r); }
    void arcRows(const SpanTable& t, const ArcRows& r) { DrawArcRows(d, t, r); }
    void wideLine(i16 x1, i16 y1, i16 x2, i16 y2, i16 width, u8 style) { WideLine(d, x1, y1, x2, y2, width, style); }
    void filledCircle(i16 x, i16 y, i16 r) { FilledCircle(d, x, y, r); }
    DirectOval directOval(i16 x, i16 y, i16 rx, i16 ry) { return DirectOvalOf(d, x, y, rx, ry); }
};

}  // namespace gm
