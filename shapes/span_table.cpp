#include "shapes/span_table.h"

#include "adapter/frame_buffer.h"

namespace gm {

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
      emptyLo_(saturate16(i32(d.st.winXMax) + 2)),
      emptyHi_(saturate16(i32(d.st.winXMin) - 2)) {
    if (!seg_) return;
    const i32 n = lastSpanRow(d) - firstRow_ + 1;
    rows_ = n <= 0 ? 0 : n > kSpanTableRows ? kSpanTableRows : u16(n);
}

void SpanTable::ResetSpans() {
    // The table as plain memory where the platform can give it: there its
    // points are recorded directly (farWidenPair).
    d_.io.farBlock(at(0, 0), 4u * rows_);
    // Each entry is lo, then hi: one doubleword, lo in its low word.
    d_.io.farFillDwords(at(0, 0), rows_, u32(u16(emptyLo_)) | u32(u16(emptyHi_)) << 16);
    touchedFirst_ = 0xFFFF;
    touchedLast_ = 0;
}

void FillDeviceRows(Driver& d, const SpanTable& t, const DeviceRows& r) {
    const u16 y = u16(r.orgY + r.first);
    SpanRows rows{{u16(4 * r.first), t.segment()},
                  u16(r.last - r.first + 1),
                  rowOffset(y),
                  u8(rowBank(y) | kBankBits),
                  u8(d.bankShadow | kBankBits),
                  u8(d.mode.clear ? 0 : 1),
                  0,
                  r.shift};
    d.io.fbSpanRows(rows);
    d.bankShadow = u8(rows.drawn & ~kBankBits);
}

}  // namespace gm
