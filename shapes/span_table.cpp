#include "shapes/span_table.h"

#include "adapter/frame_buffer.h"

namespace gm {

namespace {

i16 saturate(i32 v) { return v > 32767 ? i16(32767) : v < -32768 ? i16(-32768) : i16(v); }

}  // namespace

i32 lastSpanRow(const Driver& d) {
    const auto& s = d.st;
    i32 t = i32(s.winYMax) - s.winYMin + s.orgY;
    if (t > devMaxY) t = devMaxY;
    return s.winYMin + t - s.orgY;
}

SpanTable::SpanTable(Driver& d)
    : d_(d),
      seg_(d.st.workBuf.seg),
      firstRow_(d.st.winYMin),
      rows_(0),
      // The empty pair; saturated, so that it stays empty (lo > hi) for a
      // window at the very edge of the 16-bit range.
      emptyLo_(saturate(i32(d.st.winXMax) + 2)),
      emptyHi_(saturate(i32(d.st.winXMin) - 2)) {
    if (!seg_) return;
    const i32 n = lastSpanRow(d) - firstRow_ + 1;
    rows_ = n <= 0 ? 0 : n > kSpanTableRows ? kSpanTableRows : u16(n);
}

// The table's words, little-endian, through the platform or directly.
i16 SpanTable::get(u16 k, u16 field) const {
    if (!direct_) return i16(d_.io.farRead16(at(k, field)));
    const u8* p = direct_ + 4 * k + field;
    return i16(u16(p[0] | p[1] << 8));
}

void SpanTable::put(u16 k, u16 field, i16 v) {
    if (!direct_) return d_.io.farWrite16(at(k, field), u16(v));
    u8* p = direct_ + 4 * k + field;
    p[0] = u8(v);
    p[1] = u8(u16(v) >> 8);
}

void SpanTable::ResetSpans() {
    direct_ = d_.io.farBlock(at(0, 0), 4u * rows_);
    // Each entry is lo, then hi: one doubleword, lo in its low word.
    d_.io.farFillDwords(at(0, 0), rows_, u32(u16(emptyLo_)) | u32(u16(emptyHi_)) << 16);
    touchedFirst_ = 0xFFFF;
    touchedLast_ = 0;
}

void SpanTable::AddSpanRun(i32 xFirst, i32 xLast, i32 y) {
    const i32 k = y - firstRow_;
    if (k < 0 || k >= rows_) return;
    if (u16(k) < touchedFirst_) touchedFirst_ = u16(k);
    if (u16(k) > touchedLast_) touchedLast_ = u16(k);
    const i16 lo = saturate(xFirst), hi = saturate(xLast);
    if (lo < get(u16(k), 0)) put(u16(k), 0, lo);
    if (hi > get(u16(k), 2)) put(u16(k), 2, hi);
}

SpanPair SpanTable::row(u16 k) const {
    if (k < touchedFirst_ || k > touchedLast_) return emptyPair();
    return {get(k, 0), get(k, 2)};
}

}  // namespace gm
