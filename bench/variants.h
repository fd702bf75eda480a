// The variants of the primitives' table: for each primitive a small grid of
// the cases its users meet (aligned and not, wholly on the screen and cut at
// each edge, scale 1 and 2, OR and XOR, outline and filled, every bitmap
// orientation, small to full screen), each row generated from the grid with
// the hand-written estimate of its inner loop. docs/performance.md writes
// each family's loop down and says how its figures follow.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace variants {

using Call = std::function<void(host::Host&)>;

// What a row's units are.
enum class Units {
    Changed,  // the screen's pixels that the call changed
    Fixed,    // the count given in the row
};

// The instructions careful hand-written real-mode code spends: once a call,
// once a row of the screen it touches (or of glyph rows, or of copied rows,
// as the family says), and once a unit.
struct Estimate {
    double perCall = 0, perRow = 0, perUnit = 0;
};

struct Variant {
    std::string family;  // the primitive the grid belongs to
    std::string call;    // as the table shows it
    std::string unit;
    Units counted = Units::Changed;
    double units = 0;  // for Units::Fixed
    double rows = 0;   // the rows the estimate counts; 0: the screen rows the call changed
    Estimate hand;
    // Sets the state up and puts the arguments in host memory (not counted)
    // on a host opened by open(); returns the call that is counted.
    std::function<Call(host::Host&)> prepare;
};

// Every row of every grid, family by family.
const std::vector<Variant>& all();

// The display open with a scale table for scale 2, the window the whole
// device, OR mode.
void open(host::Host& h);

// What a call changed: the screen's pixels and rows, and the WorkBuffer.
struct Snapshot {
    std::vector<bool> pixels;
    std::vector<host::u8> workBuffer;
};
Snapshot snapshot(host::Host& h);

struct Effect {
    double pixels = 0, rows = 0;
    bool workBufferChanged = false;
};
Effect compare(const Snapshot& before, const Snapshot& after);

// The hand estimate per unit of a row that did units units of work on rows
// rows.
double handPerUnit(const Variant& v, double units, double rows);

}  // namespace variants
