// The driver core's platform on the simulated PC: every member reaches the
// machine object directly, so the core runs at native speed.
#pragma once

#include <bit>
#include <cstring>

#include "core/platform.h"
#include "sim/machine.h"

namespace gm {

static_assert(std::endian::native == std::endian::little, "words are read as the simulated PC stores them");

class Platform {
public:
    sim::Machine* pc = nullptr;
    u16 loadSeg = 0;
    u16 imageParas = 0;   // the loaded image, rounded up to paragraphs
    u16 tableOffset = 0;  // where the image holds the entry table

    void portOut(u16 port, u8 value) { pc->portOut(port, value); }

    u8 fbRead(u16 off) const { return pc->adapter().window()[off]; }
    void fbWrite(u16 off, u8 value) { pc->adapter().window()[off] = value; }
    template <u16 Disp = 0>
    void fbOr(u16 off, u8 m) { pc->adapter().window()[u16(off + Disp)] |= m; }
    template <u16 Disp = 0>
    void fbXor(u16 off, u8 m) { pc->adapter().window()[u16(off + Disp)] ^= m; }
    template <u16 Disp = 0>
    void fbAnd(u16 off, u8 m) { pc->adapter().window()[u16(off + Disp)] &= m; }
    template <u16 Disp = 0>
    void fbOrBit(u16 off, u16 bp) { pc->adapter().window()[u16(off + Disp)] |= u8(bp >> 8); }
    template <u16 Disp = 0>
    void fbXorBit(u16 off, u16 bp) { pc->adapter().window()[u16(off + Disp)] ^= u8(bp >> 8); }
    // The pixel right (or left) of a BitPort's: its bit turns round and its
    // carry moves the offset to the next byte.
    static void bitRight(u16& off, BitPort& bp) {
        if (bp & 0x0100) {
            ++off;
            bp = u16((bp & 0xFF) | 0x8000);
        } else {
            bp = u16((bp >> 1 & 0x7F00) | (bp & 0xFF));
        }
    }
    static void bitLeft(u16& off, BitPort& bp) {
        if (bp & 0x8000) {
            --off;
            bp = u16((bp & 0xFF) | 0x0100);
        } else {
            bp = u16((bp << 1 & 0xFE00) | (bp & 0xFF));
        }
    }
    // One row down (or up) of the interleaved frame buffer: the half of the
    // window turns over every row, the bank bit of the BitPort's low byte
    // every second, the offset by a quarter row (Quarter bytes) every fourth.
    template <u16 Quarter>
    static void rowDown(u16& off, BitPort& bp) {
        off = u16(off + 0x8000);
        if (off >= 0x8000) return;
        bp ^= 0x40;
        if (!(bp & 0x40)) off = u16(off + Quarter);
    }
    template <u16 Quarter>
    static void rowUp(u16& off, BitPort& bp) {
        off = u16(off - 0x8000);
        if (off < 0x8000) return;
        bp ^= 0x40;
        if (bp & 0x40) off = u16(off - Quarter);
    }
    // Runs within one row of the screen: at most 90 bytes, below FFFFh.
    void fbFillRow(u16 off, u16 count, u8 value) { std::memset(pc->adapter().window() + off, value, count); }
    void fbInvertRow(u16 off, u16 count) {
        for (u8 *p = pc->adapter().window() + off, *end = p + count; p != end; ++p) *p = u8(~*p);
    }
    // Row by row through the members above, as the DOS image's pass does.
    void fbSpanRows(SpanRows& r) {
        auto combine = [&](u16 off, u8 m) { r.invert ? fbXor(off, m) : fbOr(off, m); };
        for (;;) {
            const u16 seg = r.table.seg;
            i32 lo = i16(farRead16(r.table)) + r.shift, hi = i16(farRead16({u16(r.table.off + 2), seg})) + r.shift;
            if (lo < 0) lo = 0;
            if (hi > 719) hi = 719;  // the screen's last column
            if (lo <= hi) {
                const u16 first = u16(r.off + (lo >> 3)), after = u16((hi >> 3) - (lo >> 3));
                const u8 left = u8(0xFF >> (lo & 7)), right = u8(0xFF00 >> ((hi & 7) + 1));
                portOut(0x39A, r.bank);
                r.drawn = r.bank;
                if (after == 0) {
                    combine(first, u8(left & right));
                } else {
                    combine(first, left);
                    combine(u16(first + after), right);
                    if (after > 1 && r.invert) fbInvertRow(u16(first + 1), u16(after - 1));
                    else if (after > 1) fbFillRow(u16(first + 1), u16(after - 1), 0xFF);
                }
            }
            if (--r.count == 0) return;
            r.table.off = u16(r.table.off + 4);
            BitPort bp = r.bank;  // the bank register's value in the low byte
            rowDown<90>(r.off, bp);
            r.bank = u8(bp);
        }
    }
    void fbFillWords(u16 off, u16 count, u16 value) {
        u8* w = pc->adapter().window();
        if (u8(value) == u8(value >> 8) && u32(off) + 2u * count <= 0x10000) {
            std::memset(w + off, u8(value), 2u * count);
            return;
        }
        for (u32 i = 0; i < count; ++i) {
            w[u16(off + 2 * i)] = u8(value);
            w[u16(off + 2 * i + 1)] = u8(value >> 8);
        }
    }

    void fbCopyOut(u16 off, u16 count, FarPtr dst) {
        const u8* w = pc->adapter().window();
        for (u32 i = 0; i < count; ++i) pc->write8(sim::linear(dst.seg, u16(dst.off + i)), w[u16(off + i)]);
    }
    void fbCopyIn(u16 off, u16 count, FarPtr src) {
        combineIn(off, count, src, [](u8& to, u8 from) { to = from; });
    }
    void fbOrBlock(u16 off, u16 count, FarPtr src) {
        combineIn(off, count, src, [](u8& to, u8 from) { to |= from; });
    }
    void fbXorBlock(u16 off, u16 count, FarPtr src) {
        combineIn(off, count, src, [](u8& to, u8 from) { to ^= from; });
    }
    void farGather8(FarPtr& p, u16 step, u32& hi, u32& lo) const {
        hi = lo = 0;
        for (u16 i = 0; i < 8; ++i, p.off = u16(p.off + step)) (i < 4 ? hi : lo) = (i < 4 ? hi : lo) << 8 | farRead8(p);
    }
    void farScatter8(FarPtr p, u16 step, u32 hi, u32 lo) {
        for (u16 i = 0; i < 8; ++i, p.off = u16(p.off + step)) farWrite8(p, u8((i < 4 ? hi : lo) >> (24 - 8 * (i & 3))));
    }
    void farCopy(FarPtr dst, FarPtr src, u16 count) {
        for (u32 i = 0; i < count; ++i)
            pc->write8(sim::linear(dst.seg, u16(dst.off + i)), farRead8({u16(src.off + i), src.seg}));
    }

    u8 farRead8(FarPtr p) const {
        const u32 k = sim::linear(p.seg, p.off) - runBegin_;
        return k < runSize_ ? run_[k] : farRead8Slow(p);
    }
    // A word at offset FFFFh wraps to offset 0 of its segment.
    u16 farRead16(FarPtr p) const {
        const u32 k = sim::linear(p.seg, p.off) - runBegin_;
        if (k < runWordStarts_ && p.off != 0xFFFF) {
            u16 v;  // the machine is little-endian, as the one it simulates
            std::memcpy(&v, run_ + k, 2);
            return v;
        }
        return farRead16Slow(p);
    }
    // Reads go through the read guard, but a run of memory it allows is then
    // read directly. The native back end forgets the run at every call, and
    // every DOS memory call forgets it: the places the driver may read change.
    void forgetReads() { runSize_ = runWordStarts_ = 0; }
    void farWrite8(FarPtr p, u8 value) { pc->write8(sim::linear(p.seg, p.off), value); }
    void farWrite16(FarPtr p, u16 value) {
        if (p.off != 0xFFFF) return pc->write16(sim::linear(p.seg, p.off), value);
        farWrite8(p, u8(value));
        farWrite8({0, p.seg}, u8(value >> 8));
    }
    void farFillWords(FarPtr p, u16 count, u16 value) {
        for (u16 i = 0; i < count; ++i) farWrite16({u16(p.off + 2 * i), p.seg}, value);
    }
    // The pair of signed words at p (p.off below FFFDh) widened to cover
    // lo ... hi; directly where the last block handed out holds it (the span
    // table asks for its block before it records a point).
    void farWidenPair(FarPtr p, i16 lo, i16 hi) {
        const u32 at = sim::linear(p.seg, p.off);
        if (at >= blockBegin_ && at + 4 <= blockEnd_) {
            u8* w = block_ + (at - blockBegin_);
            i16 v;
            std::memcpy(&v, w, 2);
            if (v > lo) std::memcpy(w, &lo, 2);
            std::memcpy(&v, w + 2, 2);
            if (v < hi) std::memcpy(w + 2, &hi, 2);
            return;
        }
        if (i16(pc->driverRead16(at)) > lo) pc->write16(at, u16(lo));
        if (i16(pc->driverRead16(at + 2)) < hi) pc->write16(at + 2, u16(hi));
    }
    void farWidenRuns(WidenRuns& w) {
        i32 x = w.x, last = w.last, e = w.e;  // last may pass 16 bits beyond end
        for (u32 n = u32(w.skip) + w.count;; --n) {
            if (n <= w.count) {
                farWidenPair(w.entry, i16(x), i16(n == 1 && last > w.end ? w.end : last));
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
    void farWidenPoints(WidenPoints& w) {
        i16 x = w.x;
        i32 e = w.e;
        for (u32 n = u32(w.skip) + w.count;; --n) {
            if (n <= w.count) {
                farWidenPair(w.entry, x, x);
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
    u8* farBlock(FarPtr p, u32 bytes) {
        block_ = u32(p.off) + bytes > 0x10000 ? nullptr : pc->writableBlock(sim::linear(p.seg, p.off), bytes);
        blockBegin_ = block_ ? sim::linear(p.seg, p.off) : 0;
        blockEnd_ = block_ ? blockBegin_ + bytes : 0;
        return block_;
    }
    // A run inside one place the driver may write is stored directly; any
    // other goes word by word through the guard.
    void farFillDwords(FarPtr p, u16 count, u32 value) {
        const u32 bytes = 4u * count;
        if (u32(p.off) + bytes <= 0x10000) {
            if (u8* at = pc->writableBlock(sim::linear(p.seg, p.off), bytes)) {
                for (u32 i = 0; i < bytes; i += 4) std::memcpy(at + i, &value, 4);
                return;
            }
        }
        for (u16 i = 0; i < count; ++i) {
            farWrite16({u16(p.off + 4 * i), p.seg}, u16(value));
            farWrite16({u16(p.off + 4 * i + 2), p.seg}, u16(value >> 16));
        }
    }

    DosAllocation dosAllocate(u16 paras) {
        forgetReads();
        sim::ServiceRegs r;
        r.ax = 0x4800;
        r.bx = paras;
        pc->int21(r);
        if (r.carry) return {false, 0, r.ax, r.bx};
        return {true, r.ax, 0, 0};
    }
    void dosFree(u16 seg) {
        forgetReads();
        service21(0x4900, 0, seg);
    }
    void dosResize(u16 seg, u16 paras) {
        forgetReads();
        service21(0x4A00, paras, seg);
    }
    void dosPrint(FarPtr text) {
        sim::ServiceRegs r;
        r.ax = 0x0900;
        r.ds = text.seg;
        r.dx = text.off;
        pc->int21(r);
    }

    BiosVideoMode biosGetMode() {
        sim::ServiceRegs r;
        r.ax = 0x0F00;
        pc->int10(r);
        return {u8(r.ax), u8(r.bx >> 8)};
    }
    void biosSetMode(u8 mode) { service10(u16(0x0000 | mode), 0, 0); }
    void biosSetPage(u8 page) { service10(u16(0x0500 | page), 0, 0); }
    void biosSetCursor(u8 page, u8 row, u8 col) {
        service10(0x0200, u16(page << 8), u16(row << 8 | col));
    }

    void disableInterrupts() { pc->setInterruptsEnabled(false); }
    void enableInterrupts() { pc->setInterruptsEnabled(true); }

    u16 loadSegment() const { return loadSeg; }
    u16 imageParagraphs() const { return imageParas; }
    u16 entryTableOffset() const { return tableOffset; }

private:
    // Reads count bytes from src (wrapping in its segment) into the window
    // at off, each combined by op.
    template <class Op>
    void combineIn(u16 off, u16 count, FarPtr src, Op op) {
        u8* w = pc->adapter().window();
        const u32 at = sim::linear(src.seg, src.off);
        if (u32(src.off) + count <= 0x10000 && u32(off) + count <= 0x10000) {
            if (at - runBegin_ >= runSize_) findRun(at);
            if (at - runBegin_ + count <= runSize_) {
                const u8* from = run_ + (at - runBegin_);
                for (u32 i = 0; i < count; ++i) op(w[off + i], from[i]);
                return;
            }
        }
        for (u32 i = 0; i < count; ++i) op(w[u16(off + i)], farRead8({u16(src.off + i), src.seg}));
    }
    [[gnu::noinline]] u8 farRead8Slow(FarPtr p) const {
        const u32 at = sim::linear(p.seg, p.off);
        findRun(at);
        if (at - runBegin_ >= runSize_) return pc->driverRead8(at);  // refused, or the window
        return run_[at - runBegin_];
    }
    [[gnu::noinline]] u16 farRead16Slow(FarPtr p) const {
        if (p.off == 0xFFFF) return u16(farRead8(p) | farRead8({0, p.seg}) << 8);
        const u32 at = sim::linear(p.seg, p.off);
        findRun(at);
        if (at - runBegin_ >= runWordStarts_) return pc->driverRead16(at);
        return u16(run_[at - runBegin_] | run_[at - runBegin_ + 1] << 8);
    }
    // Makes the run the one the read guard allows around at (empty when it
    // allows none there).
    void findRun(u32 at) const {
        const sim::Range r = pc->readableRun(at);
        run_ = pc->ram() + r.begin;
        runBegin_ = r.begin;
        runSize_ = r.end - r.begin;
        runWordStarts_ = runSize_ ? runSize_ - 1 : 0;
    }
    mutable const u8* run_ = nullptr;
    mutable u32 runBegin_ = 0, runSize_ = 0;
    mutable u32 runWordStarts_ = 0;  // the offsets in the run where a whole word starts

    // The block farBlock last handed out, from blockBegin_ (linear) to blockEnd_.
    u8* block_ = nullptr;
    u32 blockBegin_ = 0, blockEnd_ = 0;

    void service21(u16 ax, u16 bx, u16 es) {
        sim::ServiceRegs r;
        r.ax = ax;
        r.bx = bx;
        r.es = es;
        pc->int21(r);
    }
    void service10(u16 ax, u16 bx, u16 dx) {
        sim::ServiceRegs r;
        r.ax = ax;
        r.bx = bx;
        r.dx = dx;
        pc->int10(r);
    }
};

}  // namespace gm
