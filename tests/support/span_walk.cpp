/*
 * Builds the table by brute force: edge visits every point of a line and widen stretches that
 * row's pair, so the order of the edges does not matter. bytes then lays the pairs out for
 * comparison.
 */
#include "tests/support/span_walk.h"

#include <cstdlib>
#include <utility>

namespace testing_support {

void PointWalkTable::widen(int x, int y) {
    const int k = y - firstRow;
    // Points above or below the table are dropped, so an edge may run past it.
    if (k < 0 || k >= int(rows.size())) return;
    SpanRow& r = rows[std::size_t(k)];
    if (x < r.lo) r.lo = x;
    if (x > r.hi) r.hi = x;
}

void PointWalkTable::edge(int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool alongX = dx > dy;
    // From the end with the lesser major coordinate.
    if (alongX ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dMajor = alongX ? dx : dy, dMinor = alongX ? dy : dx;
    const int step = alongX ? (y2 >= y1 ? 1 : -1) : (x2 >= x1 ? 1 : -1);
    int major = alongX ? x1 : y1, minor = alongX ? y1 : x1;
    const int end = alongX ? x2 : y2;
    long e = 2L * dMinor - dMajor;
    for (;;) {
        if (alongX) widen(major, minor);
        else widen(minor, major);
        if (major == end) return;
        ++major;
        // From (0, 0) to (4, 2), e runs 0, 4, 0, 4: minor moves on reaching majors 2 and 4, and
        // zero does not move it.
        if (e > 0) {
            minor += step;
            e += 2L * dMinor - 2L * dMajor;
        } else {
            e += 2L * dMinor;
        }
    }
}

std::vector<std::uint8_t> PointWalkTable::bytes() const {
    std::vector<std::uint8_t> b;
    for (const SpanRow& r : rows)
        for (int v : {r.lo, r.hi}) {
            b.push_back(std::uint8_t(v & 0xFF));
            b.push_back(std::uint8_t(v >> 8 & 0xFF));
        }
    return b;
}

}  // namespace testing_support
