/*
 * Builds expected pixel sets from row runs or text pictures, and finds the current position by
 * plotting it on a cleared screen.
 */
#include "tests/support/figures.h"

#include <stdexcept>

namespace testing_support {

void addRuns(PixelSet& set, std::initializer_list<Run> rows, int dx, int dy) {
    // Both ends are lit: lo 3 and hi 5 give three pixels, while hi below lo gives none.
    for (const Run& r : rows)
        for (int x = r.lo; x <= r.hi; ++x) set.insert({x + dx, r.y + dy});
}

PixelSet runs(std::initializer_list<Run> rows, int dx, int dy) {
    PixelSet set;
    addRuns(set, rows, dx, dy);
    return set;
}

PixelSet picture(int x, int y, std::initializer_list<const char*> rows) {
    PixelSet set;
    for (const char* row : rows) {
        for (int i = 0; row[i]; ++i)
            if (row[i] == '#') set.insert({x + i, y});
        ++y;
    }
    return set;
}

Pixel positionPixel(host::Host& h) {
    clearScreen(h);
    // The host stays in OR mode after the call, so a test drawing in XOR must set that mode again.
    h.orMode();
    h.lineRel(0, 0);
    const PixelSet lit = litPixels(h);
    clearScreen(h);
    if (lit.size() != 1) throw std::runtime_error("the current position is not one pixel in the window");
    return *lit.begin();
}

}  // namespace testing_support
