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
    template <Combine Op, u16 Disp = 0>
    void fbByte(u16 off, u8 v) { combine<Op>(pc->adapter().window()[u16(off + Disp)], v); }
    template <Combine Op, u16 Disp = 0>
    void fbBit(u16 off, BitPort bp) { fbByte<Op, Disp>(off, u8(bp >> 8)); }
    // Runs within one row of the screen, or a bank's half of the window.
    template <Combine Op>
    void fbRun(u16 off, u16 count, u8 v) {
        u8* p = pc->adapter().window() + off;
        if constexpr (Op == Combine::Store) {
            std::memset(p, v, count);
        } else {
            for (u8* end = p + count; p != end; ++p) combine<Op>(*p, v);
        }
    }
    template <Combine Op>
    void fbBlock(u16 off, u16 count, FarPtr src) {
        combineIn(off, count, src, [](u8& to, u8 from) { combine<Op>(to, from); });
    }
    void fbCopyOut(u16 off, u16 count, FarPtr dst) {
        const u8* w = pc->adapter().window();
        for (u32 i = 0; i < count; ++i) pc->write8(sim::linear(dst.seg, u16(dst.off + i)), w[u16(off + i)]);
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
    // The window filled with one byte is one store natively.
    void farFillWords(FarPtr p, u16 count, u16 value) {
        if (p.seg == sim::kWindowSegment && u8(value) == u8(value >> 8) && u32(p.off) + 2u * count <= 0x10000) {
            std::memset(pc->adapter().window() + p.off, u8(value), 2u * count);
            return;
        }
        for (u16 i = 0; i < count; ++i) farWrite16({u16(p.off + 2 * i), p.seg}, value);
    }
    u8* farBlock(FarPtr p, u32 bytes) {
        return u32(p.off) + bytes > 0x10000 ? nullptr : pc->writableBlock(sim::linear(p.seg, p.off), bytes);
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
    template <Combine Op>
    static void combine(u8& to, u8 v) {
        if constexpr (Op == Combine::Store) to = v;
        else if constexpr (Op == Combine::Or) to |= v;
        else if constexpr (Op == Combine::Xor) to ^= v;
        else to &= v;
    }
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
    // The slow paths stay out of line, so that the fast paths of farRead8
    // and farRead16 stay small where they are inlined: in the loops over
    // bitmaps, text and the span table.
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
