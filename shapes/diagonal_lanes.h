// The lines of a 45-degree band's fill come in four lanes, each line one
// world unit beside the last one of its lane. At a scale above 1 several
// lines in a row of a lane land on the same device pixels: such a run is
// drawn once in OR mode, and in XOR mode once or twice as its length is odd
// or even (twice undoes it), so the screen is what drawing every line gives
// while the work follows the device's size, not the band's width in world
// units. A lane whose lines all differ draws each one at once, in order.
#pragma once

#include "geometry/lines.h"

namespace gm {

struct DiagonalLine {
    i16 c[4];  // x1, y1, x2, y2
};

// The lines of a 45-degree band's fill from the corner offset (ox, oy) in to
// the centre, (sx, sy) the step toward it: at step n the lines M1 ... M4 at
// the offset (i, j) = (ox, oy) + n (sx, sy), as the lanes 0 ... 3. Lanes 0
// and 1 move by -(sx, sy) a step, lanes 2 and 3 by (sx, sy).
struct DiagonalBand {
    static constexpr u8 kLanes = 4;
    i16 x1, y1, x2, y2, ox, oy, sx, sy;
    u16 steps;  // |oy|, and one when it is 0

    DiagonalLine line(u8 lane, u16 n) const;
};

class DiagonalLanes {
public:
    static constexpr u8 kLanes = DiagonalBand::kLanes;

    explicit DiagonalLanes(Driver& d) : d_(d) {}
    // Line(x1, y1, x2, y2) in the given lane, at the step next() gave; the
    // position is left to the band's centre line, drawn after the lanes.
    void line(u8 lane, i16 x1, i16 y1, i16 x2, i16 y2);
    // Ends every lane's run; the screen is then complete.
    void finish();
    // The first step from n on whose lines may put a pixel on the screen
    // (steps when none): the steps passed over have every line outside
    // the window or cut to pixels off the screen, which draws nothing but
    // ends the lanes' runs, and so they are ended here. A band far wider
    // than the window or the screen costs the steps that reach both.
    u16 next(const DiagonalBand& band, u16 n);

private:
    struct Run {
        DeviceSegment segment;
        bool open;
        bool evenLength;  // drawn once, repeated an odd number of times since
    };
    void close(Run& r);
    // Works out the lanes' steps for the stretch from step n on, of the
    // band's steps.
    void plan(const DiagonalBand& band, u16 n, u16 steps);

    Driver& d_;
    Run runs_[kLanes]{};
    // In the stretch of steps below stretchEnd_, the steps from_ ... to_
    // at which each lane's line may put a pixel on the screen (to_ -1:
    // none); at any other step of it the line lies wholly beyond one of the
    // bounds on x - y or x + y of the part of the window the screen shows,
    // and is passed over without a clip.
    i32 from_[kLanes], to_[kLanes];  // set by the first next()
    i32 stretchEnd_ = 0;
    i32 step_;  // the step being drawn, set by next()
};

}  // namespace gm
