// The driver core's platform inside the DOS image. The image runs with
// CS = DS = ES = SS = its own segment (the entry thunks arrange it), FS on
// the A000h frame-buffer window, GS free for reaching host memory, and the
// direction flag clear (the entry path clears it), so the string moves and
// stores below count upwards without a cld of their own.
#pragma once

#include "core/platform.h"

// The hand-written kernels that replace core routines (GMDRV_DOS_KERNELS).
#if GM_DOS_KERNELS
#include "dos/kernels/kernels.h"
#endif

namespace gm {

class Platform {
    using FsByte = volatile u8 __attribute__((address_space(257)));
    using GsByte = volatile u8 __attribute__((address_space(256)));
    using GsWord = volatile u16 __attribute__((address_space(256)));

    static void loadGs(u16 seg) { asm volatile("movw %0, %%gs" : : "r"(seg) : "memory"); }

// The block copies from SEG:SI to (operand 3):DI, CX bytes: doublewords,
// then a word and a byte as the count asks.
#define GM_MOVE_BLOCK(SEG)                                                        \
    "pushw %%es\n\tmovw %w3, %%es\n\tmovw %%cx, %%dx\n\tshrw $2, %%cx\n\t"   \
    "rep movsl " SEG ":(%%si), %%es:(%%di)\n\t"                                  \
    "testb $2, %%dl\n\tjz 1f\n\tmovsw " SEG ":(%%si), %%es:(%%di)\n1:\n\t"       \
    "testb $1, %%dl\n\tjz 2f\n\tmovsb " SEG ":(%%si), %%es:(%%di)\n2:\n\tpopw %%es"
// The same shape for a block from GS:SI combined by OP into FS:DI.
#define GM_COMBINE_BLOCK(OP)                                                            \
    "movw %%cx, %%dx\n\tshrw $2, %%cx\n\tjz 3f\n"                                \
    "1:\n\tlodsl %%gs:(%%si), %%eax\n\t" OP "l %%eax, %%fs:(%%di)\n\taddw $4, %%di\n\tloop 1b\n" \
    "3:\n\ttestb $2, %%dl\n\tjz 4f\n\tlodsw %%gs:(%%si), %%ax\n\t" OP "w %%ax, %%fs:(%%di)\n\taddw $2, %%di\n" \
    "4:\n\ttestb $1, %%dl\n\tjz 5f\n\tlodsb %%gs:(%%si), %%al\n\t" OP "b %%al, %%fs:(%%di)\n5:"

public:
    static void portOut(u16 port, u8 value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }

    // Single bytes of the window are addressed through BX: a 16-bit address,
    // so the offset is never widened to 32 bits first.
    static u8 fbRead(u16 off) {
        u8 v;
        asm volatile("movb %%fs:(%1), %0" : "=q"(v) : "b"(off) : "memory");
        return v;
    }
    // Combines one byte in place; Disp is added to the offset by the address
    // itself (the odd row of a pair lies 8000h above the even one).
    template <Combine Op, u16 Disp = 0>
    static void fbByte(u16 off, u8 v) {
        if constexpr (Op == Combine::Store)
            asm volatile("movb %2, %%fs:%c1(%0)" : : "b"(off), "i"(Disp), "q"(v) : "memory");
        else if constexpr (Op == Combine::Or)
            asm volatile("orb %2, %%fs:%c1(%0)" : : "b"(off), "i"(Disp), "q"(v) : "cc", "memory");
        else if constexpr (Op == Combine::Xor)
            asm volatile("xorb %2, %%fs:%c1(%0)" : : "b"(off), "i"(Disp), "q"(v) : "cc", "memory");
        else
            asm volatile("andb %2, %%fs:%c1(%0)" : : "b"(off), "i"(Disp), "q"(v) : "cc", "memory");
    }
    // The same for a BitPort word (core/types.h): the bit in its high byte,
    // so that the walks keep the bit and the bank register's value in one
    // register (AH and AL, say) beside the offset.
    template <Combine Op, u16 Disp = 0>
    static void fbBit(u16 off, u16 bp) {
        static_assert(Op == Combine::Or || Op == Combine::Xor);
        if constexpr (Op == Combine::Or)
            asm volatile("orb %h1, %%fs:%c2(%0)" : : "b"(off), "Q"(bp), "i"(Disp) : "cc", "memory");
        else
            asm volatile("xorb %h1, %%fs:%c2(%0)" : : "b"(off), "Q"(bp), "i"(Disp) : "cc", "memory");
    }
    // A run of one row of the screen (at most 90 bytes, below FFFFh) or of a
    // bank's half of the window: stored as doublewords, then the bytes left;
    // or inverted, by the kernel dos/kernels/fb_runs.S where the image has
    // its kernels, else a byte at a time.
    template <Combine Op>
    static void fbRun(u16 off, u16 count, u8 v) {
        static_assert(Op == Combine::Store || Op == Combine::Xor);
        if constexpr (Op == Combine::Store) {
            u16 dwords = u16(count >> 2);
            asm volatile("pushw %%es\n\tmovw %w4, %%es\n\trep stosl\n\tmovw %w3, %%cx\n\trep stosb\n\tpopw %%es"
                         : "+D"(off), "+c"(dwords)
                         : "a"(u32(v) * 0x01010101u), "r"(u16(count & 3)), "r"(u16(0xA000))
                         : "cc", "memory");
        } else {
#ifdef GM_KERNEL_INVERT_RUN
            kernels::invertRun(off, count);
#else
            for (u16 end = u16(off + count); off != end; ++off) fbByte<Combine::Xor>(off, 0xFF);
#endif
        }
    }
    // Neither block passes offset FFFFh: a doubleword there would fault.
    static void fbCopyOut(u16 off, u16 count, FarPtr dst) {
        asm volatile(GM_MOVE_BLOCK("%%fs")
                     : "+S"(off), "+D"(dst.off), "+c"(count) : "r"(dst.seg) : "dx", "cc", "memory");
    }
    // A block of far memory into the window: stored, ORed or XORed, as
    // doublewords, then a word and a byte as the count asks. Neither block
    // passes offset FFFFh, and the two do not overlap.
    template <Combine Op>
    static void fbBlock(u16 off, u16 count, FarPtr src) {
        loadGs(src.seg);
        if constexpr (Op == Combine::Store)
            asm volatile(GM_MOVE_BLOCK("%%gs")
                         : "+S"(src.off), "+D"(off), "+c"(count) : "r"(u16(0xA000)) : "dx", "cc", "memory");
        else if constexpr (Op == Combine::Or)
            asm volatile(GM_COMBINE_BLOCK("or") : "+S"(src.off), "+D"(off), "+c"(count) : : "eax", "dx", "cc", "memory");
        else
            asm volatile(GM_COMBINE_BLOCK("xor") : "+S"(src.off), "+D"(off), "+c"(count) : : "eax", "dx", "cc", "memory");
    }
#undef GM_COMBINE_BLOCK
    // A block of far memory copied to another place; neither passes offset
    // FFFFh of its segment, and the two do not overlap.
    static void farCopy(FarPtr dst, FarPtr src, u16 count) {
        loadGs(src.seg);
        asm volatile(GM_MOVE_BLOCK("%%gs")
                     : "+S"(src.off), "+D"(dst.off), "+c"(count) : "r"(dst.seg) : "dx", "cc", "memory");
    }
#undef GM_MOVE_BLOCK

    // The word forms always inline, whatever -Oz would choose: their check
    // for offset FFFFh mostly folds away where they stand, so that the scale
    // table's lookups and the row capture's stores take fewer instructions,
    // and the reads fewer bytes, than through calls.
    static u8 farRead8(FarPtr p) {
        loadGs(p.seg);
        return *reinterpret_cast<GsByte*>(u32(p.off));
    }
    [[gnu::always_inline]] static u16 farRead16(FarPtr p) {
        if (p.off == 0xFFFF) return u16(farRead8(p) | farRead8({0, p.seg}) << 8);
        loadGs(p.seg);
        return *reinterpret_cast<GsWord*>(u32(p.off));
    }
    static void farWrite8(FarPtr p, u8 value) {
        loadGs(p.seg);
        *reinterpret_cast<GsByte*>(u32(p.off)) = value;
    }
    [[gnu::always_inline]] static void farWrite16(FarPtr p, u16 value) {
        if (p.off == 0xFFFF) {
            farWrite8(p, u8(value));
            farWrite8({0, p.seg}, u8(value >> 8));
            return;
        }
        loadGs(p.seg);
        *reinterpret_cast<GsWord*>(u32(p.off)) = value;
    }
    static void farFillWords(FarPtr p, u16 count, u16 value) {
        asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosw\n\tpopw %%es"
                     : "+D"(p.off), "+c"(count) : "a"(value), "r"(p.seg) : "cc", "memory");
    }
    // Far memory is reached through a segment register here, never as a
    // near pointer.
    static constexpr u8* farBlock(FarPtr, u32) { return nullptr; }
    // Doublewords as one string store, unless the run would reach past
    // offset FFFFh, where it goes as words that wrap within the segment.
    static void farFillDwords(FarPtr p, u16 count, u32 value) {
        if (u32(p.off) + 4u * count > 0x10000) {
            for (u16 i = 0; i < count; ++i) {
                farWrite16({u16(p.off + 4 * i), p.seg}, u16(value));
                farWrite16({u16(p.off + 4 * i + 2), p.seg}, u16(value >> 16));
            }
            return;
        }
        asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosl\n\tpopw %%es"
                     : "+D"(p.off), "+c"(count) : "a"(value), "r"(p.seg) : "cc", "memory");
    }

    static DosAllocation dosAllocate(u16 paras) {
        u16 ax = 0x4800, bx = paras;
        u8 failed;
        asm volatile("int $0x21\n\tsetc %2" : "+a"(ax), "+b"(bx), "=q"(failed) : : "cc", "memory");
        if (failed) return {false, 0, ax, bx};
        return {true, ax, 0, 0};
    }
    static void dosFree(u16 seg) {
        asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es"
                     : : "a"(u16(0x4900)), "r"(seg) : "cc", "memory");
    }
    static void dosResize(u16 seg, u16 paras) {
        asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es"
                     : : "a"(u16(0x4A00)), "r"(seg), "b"(paras) : "cc", "memory");
    }
    static void dosPrint(FarPtr text) {
        asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
                     : : "a"(u16(0x0900)), "r"(text.seg), "d"(text.off) : "cc", "memory");
    }

    static BiosVideoMode biosGetMode() {
        u16 ax = 0x0F00, bx = 0;
        asm volatile("int $0x10" : "+a"(ax), "+b"(bx) : : "cc", "memory");
        return {u8(ax), u8(bx >> 8)};
    }
    static void biosSetMode(u8 mode) { video(u16(0x0000 | mode), 0, 0); }
    static void biosSetPage(u8 page) { video(u16(0x0500 | page), 0, 0); }
    static void biosSetCursor(u8 page, u8 row, u8 col) { video(0x0200, u16(page << 8), u16(row << 8 | col)); }

    static void disableInterrupts() { asm volatile("cli" : : : "memory"); }
    static void enableInterrupts() { asm volatile("sti" : : : "memory"); }

    static u16 loadSegment() {
        u16 cs;
        asm("movw %%cs, %0" : "=r"(cs));
        return cs;
    }
    static u16 imageParagraphs();
    static u16 entryTableOffset();

private:
    static void video(u16 ax, u16 bx, u16 dx) {
        asm volatile("int $0x10" : "+a"(ax) : "b"(bx), "d"(dx) : "cc", "memory");
    }
};

}  // namespace gm
