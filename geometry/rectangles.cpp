#include "geometry/rectangles.h"

#include "adapter/frame_buffer.h"
#include "geometry/mapping.h"
#include "raster/raster.h"

namespace gm {

namespace {

// What each raster does to a byte under a mask and to a run of whole bytes.
// The fill follows the write mode: in OR mode its combine step,
// (old AND NOT mask) XOR mask, sets the masked pixels; in XOR mode it
// inverts them, as the invert raster does. The mode is taken once per
// rectangle.
struct ClearBytes {
    static void masked(Driver& d, u16 off, u8 m) { d.io.fbWrite(off, u8(d.io.fbRead(off) & ~m)); }
    static void whole(Driver& d, u16 off, u16 n) { d.io.fbFillBytes(off, n, 0x00); }
};

struct InvertBytes {
    static void masked(Driver& d, u16 off, u8 m) { d.io.fbWrite(off, u8(d.io.fbRead(off) ^ m)); }
    static void whole(Driver& d, u16 off, u16 n) { d.io.fbInvertBytes(off, n); }
};

struct SetBytes {
    static void masked(Driver& d, u16 off, u8 m) { d.io.fbWrite(off, u8(d.io.fbRead(off) | m)); }
    static void whole(Driver& d, u16 off, u16 n) { d.io.fbFillBytes(off, n, 0xFF); }
};

// Cuts a device rectangle to the screen; false when nothing of it is on it.
bool onScreenPart(u16& ux1, u16& uy1, u16& ux2, u16& uy2) {
    i32 x1 = i16(ux1), y1 = i16(uy1), x2 = i16(ux2), y2 = i16(uy2);
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > devMaxX) x2 = devMaxX;
    if (y2 > devMaxY) y2 = devMaxY;
    if (x1 > x2 || y1 > y2) return false;
    ux1 = u16(x1), uy1 = u16(y1), ux2 = u16(x2), uy2 = u16(y2);
    return true;
}

// One address computation, then every row by the row step: a masked byte at
// each end, whole bytes between.
template <class Bytes>
void rows(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2) {
    FrameCursor c{PixelAddress(d, x1, y1), d.bankShadow};
    const u16 span = u16((x2 >> 3) - (x1 >> 3));  // bytes after the first
    const u8 left = LeftMask[x1 & 7], right = RightMask[x2 & 7];
    if (span == 0) {
        for (u16 y = y1;; ++y) {
            Bytes::masked(d, c.offset, u8(left & right));
            if (y == y2) return;
            RowDown(d, c);
        }
    }
    // An end byte that its mask covers whole joins the run. The other ends
    // go first: a read right after a block store that might alias it would
    // wait for the store.
    const bool maskLeft = (x1 & 7) != 0, maskRight = (x2 & 7) != 7;
    const u16 runFrom = maskLeft ? 1 : 0;
    const u16 runBytes = u16(span + 1 - runFrom - (maskRight ? 1 : 0));
    if (!maskLeft && !maskRight) {
        // Whole bytes only, as for the full width: the loop keeps little
        // enough in registers that the block store costs no spills.
        for (u16 y = y1;; ++y) {
            Bytes::whole(d, c.offset, runBytes);
            if (y == y2) return;
            RowDown(d, c);
        }
    }
    for (u16 y = y1;; ++y) {
        if (maskLeft) Bytes::masked(d, c.offset, left);
        if (maskRight) Bytes::masked(d, u16(c.offset + span), right);
        if (runBytes) Bytes::whole(d, u16(c.offset + runFrom), runBytes);
        if (y == y2) return;
        RowDown(d, c);
    }
}

// The one-column case of clear and invert: one bit of each row.
template <class Bytes>
void column(Driver& d, u16 x, u16 y1, u16 y2) {
    FrameCursor c{PixelAddress(d, x, y1), d.bankShadow};
    const u8 bit = BitMask[x & 7];
    for (u16 y = y1;; ++y) {
        Bytes::masked(d, c.offset, bit);
        if (y == y2) return;
        RowDown(d, c);
    }
}

enum class Raster : u8 { Clear, Fill, Invert };

// The body the three rectangle entries share: reject, clamp, map, raster.
void rectangle(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2, Raster raster) {
    const auto& s = d.st;
    if (x1 > x2 || x1 > s.winXMax || x2 < s.winXMin) return;
    if (y1 > y2 || y1 > s.winYMax || y2 < s.winYMin) return;
    const i16 xa = x1 > s.winXMin ? x1 : s.winXMin, xb = x2 < s.winXMax ? x2 : s.winXMax;
    const i16 ya = y1 > s.winYMin ? y1 : s.winYMin, yb = y2 < s.winYMax ? y2 : s.winYMax;
    const u16 X1 = WorldToDeviceX(d, xa), X2 = WorldToDeviceX(d, xb);
    const u16 Y1 = WorldToDeviceY(d, ya), Y2 = WorldToDeviceY(d, yb);
    switch (raster) {
    case Raster::Clear: DeviceClearRect(d, X1, Y1, X2, Y2); break;
    case Raster::Fill: DeviceFillRect(d, X1, Y1, X2, Y2); break;
    case Raster::Invert: DeviceInvertRect(d, X1, Y1, X2, Y2); break;
    }
}

}  // namespace

void DeviceClearRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2) {
    if (!onScreenPart(x1, y1, x2, y2)) return;
    if (x1 == x2) column<ClearBytes>(d, x1, y1, y2);
    else rows<ClearBytes>(d, x1, y1, x2, y2);
}

void DeviceInvertRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2) {
    if (!onScreenPart(x1, y1, x2, y2)) return;
    if (x1 == x2) column<InvertBytes>(d, x1, y1, y2);
    else rows<InvertBytes>(d, x1, y1, x2, y2);
}

void DeviceFillRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2) {
    if (!onScreenPart(x1, y1, x2, y2)) return;
    if (x1 == x2) DeviceLine(d, x1, y1, x1, y2);
    else if (d.mode.clear) rows<SetBytes>(d, x1, y1, x2, y2);
    else rows<InvertBytes>(d, x1, y1, x2, y2);
}

void ClearRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2) { rectangle(d, x1, y1, x2, y2, Raster::Clear); }
void FillRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2) { rectangle(d, x1, y1, x2, y2, Raster::Fill); }
void InvertRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2) { rectangle(d, x1, y1, x2, y2, Raster::Invert); }

}  // namespace gm
