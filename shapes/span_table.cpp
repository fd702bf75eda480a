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
#ifndef GM_KERNEL_WIDEN_PAIR
    plain_ = d_.io.farBlock(at(0, 0), 4u * rows_);
    plainBytes_ = plain_ ? 4u * rows_ : 0;
#endif
    // Each entry is lo, then hi: one doubleword, lo in its low word.
    d_.io.farFillDwords(at(0, 0), rows_, u32(u16(emptyLo_)) | u32(u16(emptyHi_)) << 16);
    touchedFirst_ = 0xFFFF;
    touchedLast_ = 0;
}

namespace reference {

void widenRuns(const SpanTable& t, WidenRuns& w) {
    i32 x = w.x, last = w.last, e = w.e;  // last may pass 16 bits beyond end
    for (u32 n = u32(w.skip) + w.count;; --n) {
        if (n <= w.count) {
            t.widenPair(w.entry, i16(x), i16(n == 1 && last > w.end ? w.end : last));
            if (n == 1) return;
            w.entry.off = u16(w.entry.off + w.stride);
        }
        x = last + 1;
        e += w.next;
        last = x + w.q;
        if (e <= 0) {
            e += w.straight;
            ++last;
        }
    }
}

void widenPoints(const SpanTable& t, WidenPoints& w) {
    i16 x = w.x;
    i32 e = w.e;
    for (u32 n = u32(w.skip) + w.count;; --n) {
        if (n <= w.count) {
            t.widenPair(w.entry, x, x);
            if (n == 1) return;
            w.entry.off = u16(w.entry.off + 4);
        }
        if (e > 0) {
            x = i16(x + w.step);
            e += w.diagonal;
        } else {
            e += w.straight;
        }
    }
}

// Row by row: each row's ends under their masks, the bytes between as one
// run, the bank register written for each row drawn.
void spanRows(Platform& io, SpanRows& r) {
    auto combine = [&](u16 off, u8 m) {
        if (r.invert) io.fbByte<Combine::Xor>(off, m);
        else io.fbByte<Combine::Or>(off, m);
    };
    for (;;) {
        const u16 seg = r.table.seg;
        i32 lo = i16(io.farRead16(r.table)) + r.shift, hi = i16(io.farRead16({u16(r.table.off + 2), seg})) + r.shift;
        if (lo < 0) lo = 0;
        if (hi > devMaxX) hi = devMaxX;
        if (lo <= hi) {
            const u16 first = u16(r.off + (lo >> 3)), after = u16((hi >> 3) - (lo >> 3));
            const u8 left = LeftMask[lo & 7], right = RightMask[hi & 7];
            io.portOut(kPortBank, r.bank);
            r.drawn = r.bank;
            if (after == 0) {
                combine(first, u8(left & right));
            } else {
                combine(first, left);
                combine(u16(first + after), right);
                if (after > 1 && r.invert) io.fbRun<Combine::Xor>(u16(first + 1), u16(after - 1), 0xFF);
                else if (after > 1) io.fbRun<Combine::Store>(u16(first + 1), u16(after - 1), 0xFF);
            }
        }
        if (--r.count == 0) return;
        r.table.off = u16(r.table.off + 4);
        BitPort bp = r.bank;  // the bank register's value in the low byte
        steps::rowDown<kRowBytes>(r.off, bp);
        r.bank = u8(bp);
    }
}

}  // namespace reference

}  // namespace gm
