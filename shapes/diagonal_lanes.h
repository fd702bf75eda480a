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

class DiagonalLanes {
public:
    static constexpr u8 kLanes = 4;

    explicit DiagonalLanes(Driver& d) : d_(d) {}
    // Line(x1, y1, x2, y2) in the given lane.
    void line(u8 lane, i16 x1, i16 y1, i16 x2, i16 y2);
    // Ends every lane's run; the screen is then complete.
    void finish();

private:
    struct Run {
        DeviceSegment segment;
        bool open;
        bool evenLength;  // drawn once, repeated an odd number of times since
    };
    void close(Run& r);

    Driver& d_;
    Run runs_[kLanes]{};
};

}  // namespace gm
