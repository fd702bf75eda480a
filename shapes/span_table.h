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

// The passes over the table, records the DOS image's kernels also read
// (dos/kernels/layouts.h).

// What spanRows combines into the window: count rows (at least one) down
// from the row at window offset off, whose bank the bank register takes as
// bank (kBank0 or kBank1). Row i's pixels are lo ... hi of the signed word pair
// at table + 4 i (lo first; table.off + 4 count at most 10000h), moved by
// shift and cut to the screen's columns. A row with nothing left is
// skipped; each other writes its bank to the bank register (port 39Ah),
// then combines its bytes, the two ends first, by OR (invert 0) or XOR. On
// return drawn holds the bank of the last row drawn, or what it held if
// none was; the rest is changed.
struct SpanRows {
    FarPtr table;
    u16 count, off;
    u8 bank, drawn, invert, unused;
    i32 shift;
};

// What widenRuns records: a walk along x, from the run over columns
// x ... last on: skip runs passed over, then count runs (at least one),
// each in its pair of signed words (lo, hi: the first at entry, each next
// stride bytes on, none passing offset FFFCh) widened to cover it, the last
// of them cut at column end. From one run to the next, x becomes last + 1
// and e takes next; last becomes x + q, and one column more when e is not
// positive then (and e takes straight as well). The fields may be changed.
struct WidenRuns {
    FarPtr entry;
    u16 count, skip;
    i16 stride;
    u16 q;
    i16 x, last, end, unused;
    i32 e, next, straight;
};

// What widenPoints records: a walk down the rows, one point a row, from
// x on: skip points passed over, then count points (at least one), each in
// its pair (the first at entry, each next 4 bytes on, none passing offset
// FFFCh). From one point to the next, when e is positive x moves by step
// and e takes diagonal, else e takes straight. The fields may be changed.
struct WidenPoints {
    FarPtr entry;
    u16 count, skip;
    i16 step, x;
    i32 e, straight, diagonal;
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
    // The pair at p (p.off below FFFDh, in the table) widened to cover
    // lo ... hi.
    void widenPair(FarPtr p, i16 lo, i16 hi) const;
    // Row k as the table holds it, read whether a point reached it or not.
    SpanPair held(u16 k) const { return {get(k, 0), get(k, 2)}; }
    // The WorkBuffer's segment and the first world row: what the passes
    // over the table's rows take.
    u16 segment() const { return seg_; }
    i16 firstRow() const { return firstRow_; }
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
#ifndef GM_KERNEL_WIDEN_PAIR
    // The table as plain memory, where the platform gives it (farBlock):
    // there its pairs are widened directly.
    u8* plain_ = nullptr;
    u32 plainBytes_ = 0;
#endif
};

// The C++ the DOS image's kernels replace (GM_KERNEL_*), kept callable for
// the tests that compare the two.
namespace reference {
// Inline: the walks record a point a row.
inline void widenPair(Platform& io, u8* plain, u32 plainBytes, FarPtr p, i16 lo, i16 hi) {
    if (plain && u32(p.off) + 4 <= plainBytes) {
        u8* w = plain + p.off;
        if (i16(w[0] | w[1] << 8) > lo) w[0] = u8(lo), w[1] = u8(u16(lo) >> 8);
        if (i16(w[2] | w[3] << 8) < hi) w[2] = u8(hi), w[3] = u8(u16(hi) >> 8);
        return;
    }
    if (i16(io.farRead16(p)) > lo) io.farWrite16(p, u16(lo));
    const FarPtr q{u16(p.off + 2), p.seg};
    if (i16(io.farRead16(q)) < hi) io.farWrite16(q, u16(hi));
}
void widenRuns(const SpanTable& t, WidenRuns& w);
void widenPoints(const SpanTable& t, WidenPoints& w);
void spanRows(Platform& io, SpanRows& r);
}  // namespace reference

// The walks' runs and points recorded in the table (WidenRuns, WidenPoints),
// and the rows of r combined into the window (SpanRows).
inline void widenRuns(const SpanTable& t, WidenRuns& w) {
#ifdef GM_KERNEL_WIDEN_WALKS
    (void)t;
    kernels::widenRuns(w);
#else
    reference::widenRuns(t, w);
#endif
}

inline void widenPoints(const SpanTable& t, WidenPoints& w) {
#ifdef GM_KERNEL_WIDEN_WALKS
    (void)t;
    kernels::widenPoints(w);
#else
    reference::widenPoints(t, w);
#endif
}

inline void spanRows(Platform& io, SpanRows& r) {
#ifdef GM_KERNEL_SPAN_ROWS
    (void)io;
    kernels::spanRows(r);
#else
    reference::spanRows(io, r);
#endif
}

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
// them, by one pass (spanRows): the mode taken once, the
// row's window offset and bank stepped from row to row.
// Inlined into each span fill: out of line, the record passed costs the
// wide line's fill 24 instructions more a call.
[[gnu::always_inline]] inline void FillDeviceRows(Driver& d, const SpanTable& t, const DeviceRows& r) {
    const u16 y = u16(r.orgY + r.first);
    SpanRows rows{{u16(4 * r.first), t.segment()},
                  u16(r.last - r.first + 1),
                  rowOffset(y),
                  rowBank(y),
                  d.bankShadow,
                  u8(d.mode.clear ? 0 : 1),
                  0,
                  r.shift};
    spanRows(d.io, rows);
    d.bankShadow = rows.drawn;
}

// The walks record many points a shape: these stay inline.

// The nearest 16-bit value.
inline i16 saturate16(i32 v) { return v > 32767 ? i16(32767) : v < -32768 ? i16(-32768) : i16(v); }

inline void SpanTable::AddSpanRun(i32 xFirst, i32 xLast, i32 y) {
    const i32 k = y - firstRow_;
    if (k < 0 || k >= rows_) return;
    if (u16(k) < touchedFirst_) touchedFirst_ = u16(k);
    if (u16(k) > touchedLast_) touchedLast_ = u16(k);
    widenPair(at(u16(k), 0), saturate16(xFirst), saturate16(xLast));
}

inline void SpanTable::widenPair(FarPtr p, i16 lo, i16 hi) const {
#ifdef GM_KERNEL_WIDEN_PAIR
    kernels::widenPair(p, lo, hi);
#else
    reference::widenPair(d_.io, plain_, plainBytes_, p, lo, hi);
#endif
}

inline SpanPair SpanTable::row(u16 k) const {
    if (k < touchedFirst_ || k > touchedLast_) return emptyPair();
    return held(k);
}

}  // namespace gm
