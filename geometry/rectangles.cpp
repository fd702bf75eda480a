#include "geometry/rectangles.h"

#include "adapter/frame_buffer.h"
#include "geometry/mapping.h"
#include "raster/raster.h"
#include "raster/runs.h"

namespace gm {

namespace {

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

// Every row by the row routine and the row step, from position c down n
// rows more. Op is the raster's combine step: the clear raster clears, the
// invert raster inverts, and the fill follows the write mode (in OR mode it
// sets the pixels, in XOR mode it inverts them), taken once per rectangle.
template <class Op>
void rows(Driver& d, FramePos c, RowBytes r, u16 n) {
    for (;; --n) {
        CombineRow<Op>(d.io, c.off, r);
        if (n == 0) return;
        rowDown(d.io, c);
    }
}

// Rows of whole bytes only (as for the full width), each a run of them:
// stored with value for the clear raster and the fill in OR mode.
void storeRows(Driver& d, FramePos c, u16 bytes, u8 value, u16 n) {
    for (;; --n) {
        d.io.fbRun<Combine::Store>(c.off, bytes, value);
        if (n == 0) return;
        rowDown(d.io, c);
    }
}

// The invert raster's rows and the fill's in XOR mode, kept out of line;
// whole: the rows are whole bytes only.
[[gnu::noinline]] void invertRows(Driver& d, FramePos c, RowBytes r, bool whole, u16 n) {
    if (!whole) return rows<InvertPixels>(d, c, r, n);
    for (const u16 bytes = u16(r.lastByte + 1);; --n) {
        d.io.fbRun<Combine::Xor>(c.off, bytes, 0xFF);
        if (n == 0) return;
        rowDown(d.io, c);
    }
}

// The clear raster's column, kept out of line as the invert raster's is:
// each row's byte ANDed with the bit's complement, taken once.
struct KeepBits {
    template <u16 Disp = 0>
    [[gnu::always_inline]] static void bit(Platform& io, u16 off, BitPort keep) {
        io.template fbByte<Combine::And, Disp>(off, u8(keep >> 8));
    }
};
[[gnu::noinline]] void clearColumn(Platform& io, u16 off, u8 bit, u16 y, u16 n) {
    CombineColumn<KeepBits>(io, off, BitPort(u8(~bit) << 8), y, n);
}

enum class Raster : u8 { Clear, Fill, Invert };

// The device rectangle of any raster: one cut to the screen, then its
// column or its rows by the raster's combine step.
void deviceRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2, Raster raster) {
    if (!onScreenPart(x1, y1, x2, y2)) return;
    if (x1 == x2 && raster == Raster::Fill) return DeviceLine(d, x1, y1, x1, y2);
    // One address computation for the column or the rows of any raster.
    const u16 off = PixelAddress(d, x1, y1);
    const u16 n = u16(y2 - y1);
    if (x1 == x2) {
        // A rectangle one pixel wide: one bit of each row.
        const u8 bit = BitMask[x1 & 7];
        if (raster == Raster::Clear) clearColumn(d.io, off, bit, y1, u16(n + 1));
        else CombineColumn<InvertPixels>(d.io, off, BitPort(bit << 8), y1, u16(n + 1));
        d.bankShadow = rowBank(y2);
        return;
    }
    const FramePos c = bytePos(off, d.bankShadow);
    const RowBytes r = rowBytes(x1, x2);
    const bool whole = r.lastByte != 0 && r.left == 0xFF && r.right == 0xFF;
    const bool invert = raster == Raster::Invert || (raster == Raster::Fill && !d.mode.clear);
    if (invert) invertRows(d, c, r, whole, n);
    else if (whole) storeRows(d, c, u16(r.lastByte + 1), raster == Raster::Clear ? 0x00 : 0xFF, n);
    else if (raster == Raster::Clear) rows<ClearPixels>(d, c, r, n);
    else rows<SetPixels>(d, c, r, n);
}

// The body the three rectangle entries share: reject, clamp, map, raster.
void rectangle(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2, Raster raster) {
    const auto& s = d.st;
    if (x1 > x2 || x1 > s.winXMax || x2 < s.winXMin) return;
    if (y1 > y2 || y1 > s.winYMax || y2 < s.winYMin) return;
    const i16 xa = x1 > s.winXMin ? x1 : s.winXMin, xb = x2 < s.winXMax ? x2 : s.winXMax;
    const i16 ya = y1 > s.winYMin ? y1 : s.winYMin, yb = y2 < s.winYMax ? y2 : s.winYMax;
    deviceRect(d, WorldToDeviceX(d, xa), WorldToDeviceY(d, ya), WorldToDeviceX(d, xb), WorldToDeviceY(d, yb),
               raster);
}

}  // namespace

void DeviceClearRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2) { deviceRect(d, x1, y1, x2, y2, Raster::Clear); }
void DeviceInvertRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2) { deviceRect(d, x1, y1, x2, y2, Raster::Invert); }
void DeviceFillRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2) { deviceRect(d, x1, y1, x2, y2, Raster::Fill); }

void ClearRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2) { rectangle(d, x1, y1, x2, y2, Raster::Clear); }
void FillRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2) { rectangle(d, x1, y1, x2, y2, Raster::Fill); }
void InvertRect(Driver& d, i16 x1, i16 y1, i16 x2, i16 y2) { rectangle(d, x1, y1, x2, y2, Raster::Invert); }

}  // namespace gm
