// The one way the driver core reaches the machine.
//
// Each back end defines gm::Platform with the same members:
//
//   portOut(port, value)            write one byte to an adapter port
//   fbRead(off), fbWrite(off, v)    a byte of the A000h frame-buffer window,
//                                   in the bank the bank register selected
//   fbOr<D>(off, m), fbXor<D>(off, m), fbAnd<D>(off, m)
//                                   combine the window byte at off + D with m
//                                   in place (D a constant, 0 by default)
//   fbOrBit<D>(off, bp), fbXorBit<D>(off, bp)
//                                   the same with the mask in a BitPort's
//                                   high byte
//   bitRight(off, bp), bitLeft(off, bp)
//                                   step a BitPort pixel one pixel along its row
//   rowDown<Q>(off, bp), rowUp<Q>(off, bp)
//                                   step a BitPort position one row down or
//                                   up the interleave (Q bytes a quarter row)
//   fbFillRow(off, count, value)    store count bytes of one screen row
//   fbInvertRow(off, count)         invert count bytes of one screen row
//                                   (a row's run: at most 90 bytes, below FFFFh)
//   fbFillWords(off, count, value)  store count words into the window
//   fbSpanRows(rows)                the rows of a table of spans combined
//                                   into the window (SpanRows below)
//   fbCopyOut(off, count, dst)      copy count window bytes to far memory
//   fbCopyIn(off, count, src)       copy count bytes of far memory into the
//                                   window
//   fbOrBlock(off, count, src), fbXorBlock(off, count, src)
//                                   combine count bytes of far memory into
//                                   the window by OR, by XOR
//   farCopy(dst, src, count)        copy count bytes of far memory
//                                   (these five: neither block passes offset
//                                   FFFFh of its segment, and the two do not
//                                   overlap)
//   farRead8/16, farWrite8/16       host memory and the driver's DOS blocks
//   farGather8(p, step, hi, lo), farScatter8(p, step, hi, lo)
//                                   eight bytes of far memory step apart
//                                   from p on, the first at the top of hi
//                                   (the gather moves p on past them)
//   farFillWords(p, count, value)   store count words from p on
//   farFillDwords(p, count, value)  store count doublewords from p on
//   farWidenPair(p, lo, hi)         the signed word pair at p widened to lo ... hi
//   farWidenRuns(runs), farWidenPoints(points)
//                                   a walk's runs, or its points, recorded
//                                   in a table of word pairs (WidenRuns,
//                                   WidenPoints below)
//   farBlock(p, bytes)              the bytes from p on as plain memory that
//                                   the driver may read and write, where the
//                                   platform can give that; else nullptr
//   dosAllocate(paras)              DOS 48h: segment, or error and largest block
//   dosFree(seg), dosResize(seg, paras), dosPrint(text)   DOS 49h, 4Ah, 09h
//   biosGetMode(), biosSetMode(m), biosSetPage(p), biosSetCursor(p, row, col)
//                                   BIOS video 0Fh, 00h, 05h, 02h
//   disableInterrupts(), enableInterrupts()
//   loadSegment()                   the segment the driver image was loaded at
//   imageParagraphs()               the image with its uninitialised data,
//                                   in whole paragraphs
//   entryTableOffset()              where the image holds the entry table
//
// The native build runs on the simulated PC; the DOS image reaches the real
// (or emulated) hardware with a few instructions per member.
#pragma once

#include "core/types.h"

namespace gm {

// What DOS answers to an allocation: the block's segment, or the error code
// and the size of the largest free block.
struct DosAllocation {
    bool ok;
    u16 segment;  // valid when ok
    u16 error;    // DOS error code when refused
    u16 largest;  // largest free block in paragraphs when refused
};

// What fbSpanRows combines into the window: count rows (at least one) down
// from the row at window offset off, whose bank the bank register takes as
// bank (3Fh or 7Fh). Row i's pixels are lo ... hi of the signed word pair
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

// What farWidenRuns records: a walk along x, from the run over columns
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

// What farWidenPoints records: a walk down the rows, one point a row, from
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

struct BiosVideoMode {
    u8 mode;
    u8 page;
};

}  // namespace gm

// The class itself comes from the build's platform: each platform folder
// holds a target_platform.h, and the target's include path picks one
// (sim/platform/ for the native build, dos/platform/ for the DOS image).
#include <target_platform.h>
