// The image's hand-written kernels: each replaces the core routine its
// GM_KERNEL_* macro names, with that routine's contract (the core's C++
// stays the reference, which a build with GMDRV_DOS_KERNELS=OFF runs).
// Included by dos/platform/target_platform.h; the records the .S kernels
// read are declared here only by name, their layouts checked in layouts.cpp.
#pragma once

#include "adapter/bank_register.h"
#include "core/types.h"
#include "dos/kernels/layouts.h"

// The end of the row of NOTs in fb_runs.S.
extern "C" char gm_fb_not_end[];

namespace gm {

struct SpanRows;
struct RowRun;
struct RowCopy;
struct ArrowRows;
struct BitmapRows;
struct HalfTurn;
struct FlipRows;
struct WidenRuns;
struct WidenPoints;
struct OutlineWalk;
struct WidenCircle;

namespace kernels {

// The BitPort steps (adapter/frame_buffer.h): the pixel right (or left)
// turns the bit round and its carry moves the offset; a row down (or up)
// turns the half of the window over, then the bank bit, then moves the
// offset by a quarter row (Quarter bytes). Five instructions at most, in
// 16 bits.
#define GM_KERNEL_FRAME_STEPS 1
inline void bitRight(u16& off, u16& bp) { asm("rorb $1, %h1\n\tadcw $0, %0" : "+r"(off), "+Q"(bp) : : "cc"); }
inline void bitLeft(u16& off, u16& bp) { asm("rolb $1, %h1\n\tsbbw $0, %0" : "+r"(off), "+Q"(bp) : : "cc"); }
template <u16 Quarter>
inline void rowDown(u16& off, u16& bp) {
    asm("xorw $0x8000, %0\n\tjs 1f\n\txorb %3, %b1\n\ttestb %3, %b1\n\tjnz 1f\n\taddw %2, %0\n1:"
        : "+r"(off), "+q"(bp) : "i"(Quarter), "i"(GM_BANK_TOGGLE) : "cc");
}
template <u16 Quarter>
inline void rowUp(u16& off, u16& bp) {
    asm("xorw $0x8000, %0\n\tjns 1f\n\txorb %3, %b1\n\ttestb %3, %b1\n\tjz 1f\n\tsubw %2, %0\n1:"
        : "+r"(off), "+q"(bp) : "i"(Quarter), "i"(GM_BANK_TOGGLE) : "cc");
}

// CombineColumn (raster/runs.h): one bit of each of n rows (n >= 1) from
// window offset off down, the bit in bp's high byte combined as Code says
// (layouts.h: or, and with the bit's complement, or xor), turned by Turn each row (0 not
// at all, 1 a pixel right, 2 a pixel left), the bank of the first row (bp's
// low byte) selected. A loop of four rows entered at the first row's place
// among them: BX holds the pair's even row, the odd one lies 8000h above,
// and the bank register is written where the bank changes, with the values
// of adapter/bank_register.h, so the halves and the banks are code.
#define GM_KERNEL_COLUMN 1
#define GM_COLUMN_LOOP(OP, TURN)                                                                          \
    "movw $" GM_STR(GM_BANK_PORT) ", %%dx\n\tbtrw $15, %%bx\n\tjc 2f\n\t"                            \
    "testb $" GM_STR(GM_BANK_TOGGLE) ", %%al\n\tjnz 12f\n\tjmp 10f\n"                                 \
    "2:\n\ttestb $" GM_STR(GM_BANK_TOGGLE) ", %%al\n\tjnz 13f\n\tjmp 11f\n"                         \
    "10:\n\t" OP " %%ah, %%fs:(%%bx)\n\tdecw %%cx\n\tjz 19f\n\t" TURN                              \
    "11:\n\t" OP " %%ah, %%fs:0x8000(%%bx)\n\tdecw %%cx\n\tjz 19f\n\t" TURN                        \
    "movb $" GM_STR(GM_BANK_1) ", %%al\n\toutb %%al, %%dx\n"                                           \
    "12:\n\t" OP " %%ah, %%fs:(%%bx)\n\tdecw %%cx\n\tjz 19f\n\t" TURN                              \
    "13:\n\t" OP " %%ah, %%fs:0x8000(%%bx)\n\tdecw %%cx\n\tjz 19f\n\t" TURN                        \
    "addw $90, %%bx\n\tmovb $" GM_STR(GM_BANK_0) ", %%al\n\toutb %%al, %%dx\n\tjmp 10b\n"           \
    "19:"
#define GM_STR(x) GM_STR2(x)
#define GM_STR2(x) #x
template <u8 Code, int Turn>
inline void combineColumn(u16 off, u16 bp, u16 n) {
#define GM_COLUMN_TURNS(OP)                                                                                      \
    if constexpr (Turn == 0)                                                                                     \
        asm volatile(GM_COLUMN_LOOP(OP, "") : "+b"(off), "+a"(bp), "+c"(n) : : "dx", "cc", "memory");            \
    else if constexpr (Turn == 1)                                                                                \
        asm volatile(GM_COLUMN_LOOP(OP, "rorb $1, %%ah\n\tadcw $0, %%bx\n\t")                                 \
                     : "+b"(off), "+a"(bp), "+c"(n) : : "dx", "cc", "memory");                                   \
    else                                                                                                         \
        asm volatile(GM_COLUMN_LOOP(OP, "rolb $1, %%ah\n\tsbbw $0, %%bx\n\t")                                 \
                     : "+b"(off), "+a"(bp), "+c"(n) : : "dx", "cc", "memory");
    if constexpr (Code == GM_COMBINE_SET) {
        GM_COLUMN_TURNS("orb")
    } else if constexpr (Code == GM_COMBINE_INVERT) {
        GM_COLUMN_TURNS("xorb")
    } else {
        static_assert(Turn == 0, "a cleared column is upright");
        bp ^= 0xFF00;
        GM_COLUMN_TURNS("andb")
    }
#undef GM_COLUMN_TURNS
}
#undef GM_COLUMN_LOOP

// The window's run inverted (the platform's fbRun<Combine::Xor>, a row's
// run: at most 90 bytes, below FFFFh): fb_runs.S, a near call into its row
// of NOTs whose entry point follows from the count alone, so a loop of
// equal runs works it out once.
#define GM_KERNEL_INVERT_RUN 1
[[gnu::always_inline]] inline void invertRun(u16 off, u16 count) {
    const u32 entry = u16(u32(gm_fb_not_end) - 5 * (count >> 2));
    asm volatile("calll *%1" : : "b"(u16(off + (count & ~3u))), "r"(entry), "c"(count) : "cc", "memory");
}

// gather8 and scatter8 (text/bitmap.h): two bytes a step, the second
// through BX, CX holding twice the step.
#define GM_KERNEL_GATHER8 1
inline void gather8(FarPtr& p, u16 step, u32& hi, u32& lo) {
    asm volatile("movw %0, %%gs" : : "r"(p.seg) : "memory");
    asm volatile(
        ".irp r, a, d\n\t"
        ".rept 2\n\t"
        "shll $16, %%e\\r\\()x\n\tmovb %%gs:(%%si), %%\\r\\()h\n\tmovb %%gs:(%%bx,%%si), %%\\r\\()l\n\taddw %%cx, %%si\n\t"
        ".endr\n\t"
        ".endr"
        : "=a"(hi), "=d"(lo), "+S"(p.off) : "b"(step), "c"(u16(2 * step)) : "cc", "memory");
}
inline void scatter8(FarPtr p, u16 step, u32 hi, u32 lo) {
    asm volatile("movw %0, %%gs" : : "r"(p.seg) : "memory");
    u16 off = p.off;
    asm volatile(
        ".irp r, a, d\n\t"
        ".rept 2\n\t"
        "roll $16, %%e\\r\\()x\n\tmovb %%\\r\\()h, %%gs:(%%di)\n\tmovb %%\\r\\()l, %%gs:(%%bx,%%di)\n\taddw %%cx, %%di\n\t"
        ".endr\n\t"
        ".endr"
        : "+a"(hi), "+d"(lo), "+D"(off) : "b"(step), "c"(u16(2 * step)) : "cc", "memory");
}

// widenPair (shapes/span_table.h): the segment loaded once and a word
// stored only where it widens. Always inline, as the far accesses are.
#define GM_KERNEL_WIDEN_PAIR 1
[[gnu::always_inline]] inline void widenPair(FarPtr p, i16 lo, i16 hi) {
    asm volatile("movw %0, %%gs" : : "r"(p.seg) : "memory");
    asm volatile("cmpw %%gs:(%%bx), %w1\n\tjge 1f\n\tmovw %w1, %%gs:(%%bx)\n"
                 "1:\n\tcmpw %%gs:2(%%bx), %w2\n\tjle 2f\n\tmovw %w2, %%gs:2(%%bx)\n2:"
                 : : "b"(p.off), "r"(lo), "r"(hi) : "cc", "memory");
}

// rowRun (raster/runs.h): row_run.S.
#define GM_KERNEL_ROW_RUN 1
inline void rowRun(const RowRun& r) {
    const RowRun* p = &r;
    asm volatile("calll gm_row_run" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}

// copyRows (overlay/screen_save.h): row_copy.S.
#define GM_KERNEL_ROW_COPY 1
inline void copyRows(RowCopy& r) {
    RowCopy* p = &r;
    asm volatile("calll gm_row_copy" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}

// arrowRows and arrowBack (overlay/arrow.h): arrow_rows.S.
#define GM_KERNEL_ARROW_ROWS 1
inline void arrowRows(ArrowRows& r) {
    ArrowRows* p = &r;
    asm volatile("calll gm_arrow_rows" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}
inline void arrowBack(ArrowRows& r) {
    ArrowRows* p = &r;
    asm volatile("calll gm_arrow_back" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}

// spanRows (shapes/span_table.h): span_rows.S, one pass over the rows.
#define GM_KERNEL_SPAN_ROWS 1
inline void spanRows(SpanRows& r) {
    SpanRows* p = &r;
    asm volatile("calll gm_span_rows" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}

// widenRuns and widenPoints (shapes/span_table.h): widen_runs.S, the walk's
// state in registers and the table's segment in GS, one loop a row.
#define GM_KERNEL_WIDEN_WALKS 1
inline void widenRuns(WidenRuns& w) {
    WidenRuns* p = &w;
    asm volatile("calll gm_widen_runs" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}
inline void widenPoints(WidenPoints& w) {
    WidenPoints* p = &w;
    asm volatile("calll gm_widen_points" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}

// bitmapRows (text/bitmap.h): bitmap_rows.S, the source's segment in GS,
// one loop a row for each of the two modes.
#define GM_KERNEL_BITMAP_ROWS 1
inline void bitmapRows(BitmapRows& r) {
    BitmapRows* p = &r;
    asm volatile("calll gm_bitmap_rows" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}

// halfTurn and flipRows (text/bitmap.h): orient_rows.S, the source in GS
// and the result in ES; the half turn looks each byte up in table (the
// bytes reversed, gm::ByteReversed, which the kernel names itself: the
// operand keeps the table in the image).
#define GM_KERNEL_ORIENT_ROWS 1
inline void halfTurn(HalfTurn& t, const u8* table) {
    HalfTurn* p = &t;
    asm volatile("calll gm_half_turn" : "+S"(p) : "X"(table) : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}
inline void flipRows(FlipRows& f) {
    FlipRows* p = &f;
    asm volatile("calll gm_flip_rows" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}

// outlineFromCentre (shapes/oval.h): outline_points.S, the eight positions
// placed in the record, then the walk in registers.
#define GM_KERNEL_OUTLINE_POINTS 1
inline void outlineFromCentre(OutlineWalk& w) {
    OutlineWalk* p = &w;
    asm volatile("calll gm_outline_from_centre" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}

// widenCircle (shapes/wide_arc.h): widen_circle.S, the walk's state in
// registers and the table's segment in GS, one loop a row.
#define GM_KERNEL_WIDEN_CIRCLE 1
inline void widenCircle(WidenCircle& w) {
    WidenCircle* p = &w;
    asm volatile("calll gm_widen_circle" : "+S"(p) : : "eax", "ebx", "ecx", "edx", "edi", "cc", "memory");
}

}  // namespace kernels
}  // namespace gm
