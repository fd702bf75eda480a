// The primitives' table: single calls whose cost per unit of work (a pixel,
// a character, a byte) the DOS image is measured by, each with an estimate of
// what careful hand-written real-mode code needs for the same work and the
// same port writes, and the target (twice that). Each call runs once on a
// freshly opened display at scale 1, the window the whole device; the
// instructions of a NullEntry call (the fixed cost of every call) are taken
// off all but the NullEntry row itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace primitives {

// How a primitive's units are counted.
enum class Units {
    Fixed,      // the count given in the table
    PixelsSet,  // the pixels lit on the screen after the call
};

struct Primitive {
    std::string call;  // as the table shows it
    std::string unit;
    Units counted = Units::Fixed;
    double units = 1;  // for Units::Fixed
    double hand = 0;   // instructions per unit of careful hand-written code
    double target = 0;
    // Puts the arguments in host memory and sets the state up (not counted);
    // returns the call that is counted.
    std::function<std::function<void(host::Host&)>(host::Host&)> prepare;
};

const std::vector<Primitive>& all();

struct Measured {
    double units = 0;
    double dosPerUnit = -1;  // below 0: the DOS image was not measured
    double nativeNs = 0;     // one call natively, the fastest of several
};

// Runs one primitive on the DOS image (counted) and natively (timed).
Measured measure(const Primitive& p);

// Prints the table in Markdown, then the variants' section; returns false
// when a target of the table is missed.
bool printTable();

// The variants' section alone (bench/variants.h): every row of every grid on
// the DOS image, within its target (twice its hand estimate) or not, and how
// many are.
void printVariants();

}  // namespace primitives
