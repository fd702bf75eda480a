// Dot grids over the window, point lists, and single plotted points.
#pragma once

#include "core/state.h"

namespace gm {

void Grid(Driver& d, u16 spacing);
void GridOffset(Driver& d, u16 spacing, u16 xOff, u16 yOff);
void PointList(Driver& d, i16 count, FarPtr points);

// Plots the world point (curX + dx, curY + dy) when it lies in the window.
void PlotRel(Driver& d, i16 dx, i16 dy);

}  // namespace gm
