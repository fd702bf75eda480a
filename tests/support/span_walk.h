// The span table as a filled outline's edges make it, worked out point by
// point: every point of each edge's Bresenham walk widens its row's pair.
// What the driver's walks (a run or a point a row) must leave, byte for
// byte.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

struct SpanRow {
    int lo, hi;
};

// The table's rows firstRow ... firstRow + rows.size() - 1, each as the
// driver's empty table holds it, until edges widen them.
struct PointWalkTable {
    int firstRow;
    std::vector<SpanRow> rows;

    PointWalkTable(int first, int count, SpanRow empty) : firstRow(first), rows(count, empty) {}
    void widen(int x, int y);
    // The edge from (x1, y1) to (x2, y2), 16-bit corners, walked point by
    // point: along its longer axis one point a step, the other axis moving
    // when the decision value is positive.
    void edge(int x1, int y1, int x2, int y2);
    // The rows as the WorkBuffer holds them: lo, then hi, little-endian words.
    std::vector<std::uint8_t> bytes() const;
};

}  // namespace testing_support
