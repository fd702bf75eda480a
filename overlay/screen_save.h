// Screen save and row capture: frame-buffer bytes copied into the WorkBuffer
// and back, in device coordinates, whole bytes a row at a time.
#pragma once

#include "core/state.h"

namespace gm {

// CaptureInfo fields, as offsets into the host's record of three words.
inline constexpr u16 kCaptureOffset = 0;       // the WorkBuffer's offset
inline constexpr u16 kCaptureSegment = 2;      // the WorkBuffer's segment
inline constexpr u16 kCaptureBytesPerRow = 4;  // 90

// What copyRows copies: rows rows (at least one) of count bytes each (at
// least one) between the window, from the row at offset off down, whose
// bank the bank register takes as bank and holds, and far memory from far
// on, without gaps; into the window when toFrame is 1, out of it when 0.
// The bank register is written where the bank changes. Rows on the screen
// never reach past offset FFFFh of the window, nor the far bytes past the
// end of their segment. A record the image's kernel also reads
// (dos/kernels/layouts.h); the kernel changes rows, count and bank.
struct RowCopy {
    u16 off;
    u8 bank, toFrame;
    u16 rows, count;
    FarPtr far;
};

namespace reference {
void copyRows(Platform& io, RowCopy& r);
}  // namespace reference

// The bytes holding the rectangle (corners inclusive), row after row, into
// the WorkBuffer from byte 0; good for one RestoreRect. Only the part on the
// screen is saved, and of that only the rows the WorkBuffer holds.
void SaveRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2);

// Writes the WorkBuffer's first bytes back where the last SaveRect took them,
// once.
void RestoreRect(Driver& d);

// Whole device rows from firstRow on into the WorkBuffer, 90 bytes each, at
// most the 182 rows it holds; rows below the screen read as zero bytes. out
// is the host's CaptureInfo.
void CaptureRows(Driver& d, u16 firstRow, u16 rowCount, FarPtr out);

}  // namespace gm
