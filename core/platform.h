// The one way the driver core reaches the machine: moving bytes, the
// adapter's ports, and the DOS, BIOS, interrupt and image services. Every
// algorithm (the interleave's steps, the span fill, the edge walks) is the
// core's own C++; a platform may only replace one by a kernel of the same
// contract (see GM_KERNEL_* in the core).
//
// Each back end defines gm::Platform with these members:
//
// The adapter's port and the A000h frame-buffer window (the bank the bank
// register selected), each byte combined by a Combine operation:
//   portOut(port, value)              write one byte to an adapter port
//   fbRead(off)                       read one window byte
//   fbByte<Op, D>(off, v)             the byte at off + D (D a constant) combined with v
//   fbBit<Op, D>(off, bp)             the same with v a BitPort's high byte (Or, Xor)
//   fbRun<Op>(off, count, v)          count bytes from off combined with v (Store, or
//                                     Xor with FFh: a row's run, at most 90 bytes)
//   fbBlock<Op>(off, count, src)      count bytes of far memory combined into the window
//                                     (Store, Or, Xor)
//   fbCopyOut(off, count, dst)        copy count window bytes to far memory
// Far memory (host memory and the driver's DOS blocks; offsets wrap in the segment):
//   farRead8(p), farRead16(p)         read a byte, a word
//   farWrite8(p, v), farWrite16(p, v) write a byte, a word
//   farCopy(dst, src, count)          copy count bytes
//   farFillWords(p, count, v)         store count words from p on
//   farFillDwords(p, count, v)        store count doublewords from p on
//   farBlock(p, bytes)                the bytes from p on as plain memory the driver may
//                                     read and write, where the platform can give that;
//                                     else nullptr
//   (the blocks of fbBlock, fbCopyOut and farCopy neither pass offset FFFFh nor overlap)
// DOS, BIOS, interrupts and the image:
//   dosAllocate(paras)                DOS 48h: segment, or error and largest block
//   dosFree(seg), dosResize(seg, paras), dosPrint(text)   DOS 49h, 4Ah, 09h
//   biosGetMode(), biosSetMode(m)     BIOS video 0Fh, 00h
//   biosSetPage(p), biosSetCursor(p, row, col)            BIOS video 05h, 02h
//   disableInterrupts(), enableInterrupts()
//   loadSegment()                     the segment the driver image was loaded at
//   imageParagraphs()                 the image with its uninitialised data, in paragraphs
//   entryTableOffset()                where the image holds the entry table
//
// The native build runs on the simulated PC; the DOS image reaches the real
// (or emulated) hardware with a few instructions per member.
#pragma once

#include "core/types.h"

namespace gm {

// How a window byte takes a value: stored, ORed, XORed or ANDed.
enum class Combine : u8 { Store, Or, Xor, And };

// What DOS answers to an allocation: the block's segment, or the error code
// and the size of the largest free block.
struct DosAllocation {
    bool ok;
    u16 segment;  // valid when ok
    u16 error;    // DOS error code when refused
    u16 largest;  // largest free block in paragraphs when refused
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
