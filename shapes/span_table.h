// The SpanTable: the horizontal extent of each row of a filled outline, kept
// at the start of the WorkBuffer. Entry k, at byte 4 x k, holds world row
// winYMin + k as two little-endian signed words: lo, then hi.
#pragma once

#include "adapter/frame_buffer.h"
#include "core/state.h"

namespace gm {

// The entries the 16 KB WorkBuffer holds.
inline constexpr u16 kSpanTableRows = 4096;

// The last world row the table holds: the lower of winYMax and the world row
// that lands on the last device row at scale 1. Wide enough for any window.
i32 lastSpanRow(const Driver& d);

struct SpanPair {
    i16 lo, hi;
};

// The table of one shape's call: rows winYMin ... lastSpanRow, at most
// kSpanTableRows of them, none without a WorkBuffer.
class SpanTable {
public:
    explicit SpanTable(Driver& d);

    // False when no WorkBuffer is allocated: the shape draws nothing.
    bool usable() const { return seg_ != 0; }
    u16 rows() const { return rows_; }

    // Every row becomes the empty pair (winXMax + 2, winXMin - 2).
    void ResetSpans();
    // Widens row y to cover x; rows outside the table are ignored. An x
    // beyond 16 bits is recorded as the nearest 16-bit value.
    void AddSpanPoint(i32 x, i32 y) { AddSpanRun(x, x, y); }
    // Widens row y to cover xFirst ... xLast (xFirst <= xLast): the same as
    // adding each point of the run, with one visit to the row.
    void AddSpanRun(i32 xFirst, i32 xLast, i32 y);
    // Row k as the table holds it, read whether a point reached it or not.
    SpanPair held(u16 k) const { return {get(k, 0), get(k, 2)}; }
    // The WorkBuffer's segment, the first world row and the platform: what
    // the passes over the table's rows take (core/platform.h).
    u16 segment() const { return seg_; }
    i16 firstRow() const { return firstRow_; }
    Platform& platform() const { return d_.io; }
    // Row k as the table holds it. Rows that no point reached since
    // ResetSpans hold the empty pair, which is returned without a read.
    SpanPair row(u16 k) const;
    SpanPair emptyPair() const { return {emptyLo_, emptyHi_}; }
    // The rows points reached since ResetSpans: first > last when none.
    u16 firstTouched() const { return touchedFirst_; }
    u16 lastTouched() const { return touchedLast_; }

private:
    FarPtr at(u16 k, u16 field) const { return {u16(4 * k + field), seg_}; }
    i16 get(u16 k, u16 field) const { return i16(d_.io.farRead16(at(k, field))); }

    Driver& d_;
    u16 seg_;
    i16 firstRow_;  // winYMin
    u16 rows_;
    i16 emptyLo_, emptyHi_;
    u16 touchedFirst_ = 0xFFFF, touchedLast_ = 0;
};

// Entries first ... last (first <= last < rows()) drawn on the device, each
// placed by offset alone: entry k on device row orgY + k (on the device for
// every k), its x moved by shift and cut to the device's columns. Empty
// pairs (lo > hi) and pairs wholly off the device's columns are skipped.
struct DeviceRows {
    u16 first, last;
    i16 orgY;
    i32 shift;
};

// The rows of r one at a time, as row(x1, x2, y) with x1 <= x2 on the
// device: what FillDeviceRows draws, for a pen that records them.
template <class Row>
void EachDeviceRow(const SpanTable& t, const DeviceRows& r, Row row) {
    const i32 left = -r.shift, right = devMaxX - r.shift;
    for (u16 k = r.first;; ++k) {
        const SpanPair p = t.held(k);
        if (p.lo <= p.hi && p.lo <= right && p.hi >= left)
            row(p.lo < left ? u16(0) : u16(p.lo + r.shift), p.hi > right ? u16(devMaxX) : u16(p.hi + r.shift),
                u16(r.orgY + k));
        if (k == r.last) return;
    }
}

// The rows of r in the write mode, as the device line of each would draw
// them, by one pass of the platform (fbSpanRows): the mode taken once, the
// row's window offset and bank stepped from row to row.
void FillDeviceRows(Driver& d, const SpanTable& t, const DeviceRows& r);

// The walks record many points a shape: these stay inline.

// The nearest 16-bit value.
inline i16 saturate16(i32 v) { return v > 32767 ? i16(32767) : v < -32768 ? i16(-32768) : i16(v); }

inline void SpanTable::AddSpanRun(i32 xFirst, i32 xLast, i32 y) {
    const i32 k = y - firstRow_;
    if (k < 0 || k >= rows_) return;
    if (u16(k) < touchedFirst_) touchedFirst_ = u16(k);
    if (u16(k) > touchedLast_) touchedLast_ = u16(k);
    d_.io.farWidenPair(at(u16(k), 0), saturate16(xFirst), saturate16(xLast));
}

inline SpanPair SpanTable::row(u16 k) const {
    if (k < touchedFirst_ || k > touchedLast_) return emptyPair();
    return held(k);
}

}  // namespace gm
