// Building expected pictures of filled figures, and reading the current
// position back through the screen.
#pragma once

#include <initializer_list>

#include "host/host.h"
#include "tests/support/screen.h"

namespace testing_support {

// One row of a figure: device row y, columns lo ... hi.
struct Run {
    int y, lo, hi;
};

PixelSet runs(std::initializer_list<Run> rows, int dx = 0, int dy = 0);

// The pixels of every run, moved by (dx, dy), added to a set.
void addRuns(PixelSet& set, std::initializer_list<Run> rows, int dx = 0, int dy = 0);

// A picture drawn as text, one string per device row from row y down, '#'
// a lit pixel and any other character a blank one, its left column at x.
PixelSet picture(int x, int y, std::initializer_list<const char*> rows);

// The device pixel of the current position, plotted in OR mode with a
// zero-length relative line (so it must lie in the window) on a cleared
// screen, which is left cleared.
Pixel positionPixel(host::Host& h);

}  // namespace testing_support
