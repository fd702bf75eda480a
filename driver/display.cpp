#include "driver/display.h"

#include "adapter/frame_buffer.h"
#include "adapter/mode.h"
#include "raster/write_mode.h"

namespace gm {

namespace {

struct HighBlock {
    bool ok;
    u16 segment;  // the block, when ok
    u8 error;     // DOS's code, when not
};

// A block of n paragraphs at the top of the largest free area: learn the
// largest free size L from a refused request, take a spacer of L - 2 - n
// below, the block above it, and free the spacer again.
HighBlock AllocHigh(Driver& d, u16 n) {
    DosAllocation probe = d.io.dosAllocate(0xFF00);
    if (probe.ok) {  // more memory than a real-mode machine has: refuse to guess
        d.io.dosFree(probe.segment);
        return {false, 0, kNoMemory};
    }
    DosAllocation spacer = d.io.dosAllocate(u16(probe.largest - 2 - n));
    if (!spacer.ok) return {false, 0, u8(spacer.error)};
    DosAllocation block = d.io.dosAllocate(n);
    d.io.dosFree(spacer.segment);
    if (!block.ok) return {false, 0, u8(block.error)};
    return {true, block.segment, 0};
}

// Entry i of a fresh table holds i, for every entry of its paras
// paragraphs. The first 32768 lie in the table's segment; the eight more of
// a 4097-paragraph table, past 64 KB, are reached from the segment 64 KB on.
void fillIdentity(Driver& d, u16 paras) {
    const u16 entries = u16(paras * 8);
    const u16 inFirst = entries < 0x8000 ? entries : u16(0x8000);
    for (u16 i = 0; i < inFirst; ++i) d.io.farWrite16({u16(i * 2), d.st.scaleSeg}, i);
    for (u16 i = inFirst; i < entries; ++i)
        d.io.farWrite16({u16((i - 0x8000) * 2), u16(d.st.scaleSeg + 0x1000)}, i);
}

// The steps of AllocTables, reporting into the caller's error byte.
void allocTables(Driver& d, FarPtr bufSegOut, u16 maxScale, ErrorByte& err) {
    if (d.st.scaleSeg == 0) {
        d.st.tableScale = 0xFFFF;
        d.scaleFilled = 0;
        if (maxScale != 1) {
            u16 paras = scaleTableParas(maxScale);
            HighBlock table = AllocHigh(d, paras);
            if (!table.ok) {
                err.fail(kNoMemory);
                return;
            }
            d.st.scaleSeg = table.segment;
            // One segment reaches 32767 entries, all the longest scale uses.
            d.scaleEntries = paras >= 0x1000 ? 0x7FFF : u16(paras * 8);
            fillIdentity(d, paras);
        }
    }
    AllocWorkBuffer(d, bufSegOut, err);
    OrMode(d);
}

}  // namespace

u16 scaleTableParas(u16 maxScale) {
    u32 p = u32(maxScale) * devWidth;
    if (p == 0 || p >= 0x8000) p = 0x8000;
    return u16((p >> 3) + 1);
}

void AllocWorkBuffer(Driver& d, FarPtr bufSegOut, ErrorByte& err) {
    if (d.st.workBuf.seg == 0) {
        HighBlock block = AllocHigh(d, kWorkBufferParas);
        if (!block.ok) {
            err.fail(block.error);
            return;
        }
        d.st.workBuf.seg = block.segment;
        d.st.workBufHalf.seg = block.segment;
    }
    d.io.farWrite16(bufSegOut, d.st.workBuf.seg);
    err.succeed();
}

void FreeWorkBuffer(Driver& d) {
    if (d.st.workBuf.seg == 0) return;
    d.io.dosFree(d.st.workBuf.seg);
    d.st.workBuf.seg = 0;
    d.st.workBufHalf.seg = 0;
}

u16 AllocTables(Driver& d, FarPtr bufSegOut, u16 maxScale, FarPtr errOut) {
    ErrorByte err(d, errOut);
    allocTables(d, bufSegOut, maxScale, err);
    return 0;
}

u16 OpenDisplay(Driver& d, FarPtr bufSegOut, u16 maxScale, FarPtr errOut) {
    ErrorByte err(d, errOut);
    allocTables(d, bufSegOut, maxScale, err);
    if (d.st.graphicsOn != 0xFF) {
        d.st.graphicsOn = 0xFF;
        // The display is switched on only when the WorkBuffer could be had.
        GraphicsMode(d);
        AllocWorkBuffer(d, bufSegOut, err);
        if (d.st.workBuf.seg != 0) DisplayOn(d);
    }
    d.st.scale = 1;
    OrMode(d);
    return 0;
}

void FreeTables(Driver& d) {
    if (d.st.scaleSeg != 0) {
        d.io.dosFree(d.st.scaleSeg);
        d.st.scaleSeg = 0;
    }
    d.st.tableScale = 0xFFFF;
    d.scaleEntries = 0;
    d.scaleFilled = 0;
    FreeWorkBuffer(d);
}

void CloseDisplay(Driver& d) {
    if (d.st.graphicsOn != 0) {
        d.st.graphicsOn = 0;
        TextMode(d);
        FreeWorkBuffer(d);
    }
    FreeTables(d);
}

FarPtr GetWorkBuffer(Driver& d) { return d.st.workBuf; }

}  // namespace gm
