// The driver's one state record and its initial values, as loaded.
#pragma once

#include "core/platform.h"
#include "core/types.h"

namespace gm {

// The WorkBuffer's size: 16 KB, in paragraphs.
inline constexpr u16 kWorkBufferParas = 0x400;

// The state that PushState saves and PopState brings back.
struct PushedState {
    u8 color = 15;
    u16 scale = 1;
    i16 curX = 0, curY = 0;
    i16 winXMin = 0, winYMin = 0, winXMax = 0, winYMax = 0;
    i16 orgX = 0, orgY = 0;
};

// Where the rectangle kept by SaveRect came from.
struct SavedRect {
    u16 offset = 0;   // window offset of the first saved byte
    u16 segment = 0;  // the window's segment
    u16 bytesPerRow = 0;
    u16 rows = 0;
    u8 bank = 0;
};

// What the arrow cursor covers, to put it back.
struct ArrowSave {
    u8 bank = 0;
    u16 offset = 0;
    u8 bytesPerRow = 0;
    u8 rows = 0;
    u8 saved[30] = {};  // bytesPerRow bytes of each row, the first row first
};

// Everything the driver remembers between calls. Working values of a single
// call are locals of the operation that needs them.
struct DrawState {
    i16 cursorX = 0, cursorY = 0;
    u8 cursorShown = 0;
    u8 cursorStyle = 0;
    i16 crossSize = 10;
    u8 color = 15;
    u16 scale = 1;
    u16 tableScale = 0xFFFF;
    i16 curX = 0, curY = 0;
    i16 winXMin = 0, winYMin = 0, winXMax = 0, winYMax = 0;
    i16 orgX = 0, orgY = 0;
    PushedState pushedState;
    u16 scaleSeg = 0;
    u8 graphicsOn = 0;
    u8 altGlyphNext = 0;
    SavedRect savedRect;
    ArrowSave arrowSave;
    u8 biosMode = 0, biosPage = 0;
    u8 savedValid = 0;
    FarPtr workBuf = {0, 0};
    FarPtr workBufHalf = {0x2000, 0};
};

// The combine step of every raster that follows the write mode:
// new byte = (old AND NOT (mask AND clear)) XOR mask. With clear = FFh the
// masked pixels are set (OR); with clear = 00h they are inverted (XOR).
struct WriteMode {
    u8 clear = 0xFF;
};

// The whole driver: its state, the bank last selected, the write mode, and
// the machine it runs on.
struct Driver {
    DrawState st;
    u8 bankShadow = 0;  // as the bank register took it (adapter/bank_register.h)
    WriteMode mode;
    Platform io;
    // How many entries the allocated ScaleTable holds, so that SetScale
    // never fills past its block.
    u16 scaleEntries = 0;
    // How many entries, from the first, hold the reduction for tableScale.
    u16 scaleFilled = 0;
    // TextBuffer: the length-prefixed copy of the last zero-terminated text
    // (a length byte, then up to 255 characters).
    u8 textBuffer[256] = {};
};

}  // namespace gm
