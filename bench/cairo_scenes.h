// The scenes drawn with cairo instead: a general raster library a user might
// pick, on a 1-bit (A1) image surface of 720 x 696 with antialiasing off.
// Built only when cairo is found (GM_BENCH_CAIRO).
#pragma once

#include <cairo.h>

#include "bench/scenes.h"

namespace scenes {

// One scene's cairo surface, context and the sources its calls paint from.
// run() draws every call once, each figure its own drawing operation, as
// the driver gets one entry call per figure:
//   fill, clear  a rectangle filled (OVER) or cleared (CLEAR);
//   lines        a path of one segment between pixel centres, stroked at
//                width 1 with square caps (the end pixels drawn);
//   circles      an arc of radius r + 1/2 around the pixel centre, filled;
//   wide lines   a segment stroked at the band's width with butt caps;
//   bitmap text  per character, an 8 x 8 cell of an A1 atlas of the
//                driver's own glyphs painted through a translated pattern;
//   stroke text  per string, the driver's own stroke glyphs as one path of
//                relative moves and lines scaled by the size, stroked at
//                width 1;
//   bitmaps      the A1 source painted through a pattern whose matrix
//                turns or mirrors it into the orientation (nearest filter);
//   cursor       the arrow's shape as an A1 source combined by XOR: once
//                where it was (erased) and once at the new point.
// Where the figure is the driver's exact pixels (the rectangles, text,
// bitmaps, an arrow on a blank screen) cairo draws the same pixels.
class CairoScene {
public:
    explicit CairoScene(const Scene& scene);
    ~CairoScene();
    CairoScene(const CairoScene&) = delete;
    CairoScene& operator=(const CairoScene&) = delete;

    void run();
    bool pixel(int x, int y);
    void clear();

private:
    void text(const Call& c);
    void strokeText(const Call& c);
    void bitmap(const Call& c);
    void cursor(const Call& c);

    const Scene& scene_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    cairo_surface_t* source_ = nullptr;  // the glyph atlas, the bitmap or the arrow
    cairo_pattern_t* pattern_ = nullptr;
    bool cursorShown_ = false;
    int cursorX_ = 0, cursorY_ = 0;
};

}  // namespace scenes
