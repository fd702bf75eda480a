// Screen save and row capture: frame-buffer bytes copied into the WorkBuffer
// and back, in device coordinates, whole bytes a row at a time.
#pragma once

#include "core/state.h"

namespace gm {

// CaptureInfo fields, as offsets into the host's record of three words.
inline constexpr u16 kCaptureOffset = 0;       // the WorkBuffer's offset
inline constexpr u16 kCaptureSegment = 2;      // the WorkBuffer's segment
inline constexpr u16 kCaptureBytesPerRow = 4;  // 90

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
