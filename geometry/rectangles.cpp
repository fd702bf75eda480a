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

enum class Raster : u8 { Clear, Fill, Invert };

// The device rectangle of any raster, cut to the screen: its column (one
// pixel wide) or its rows, by the raster's combine step, taken once: the
// clear raster clears, the invert raster inverts, and the fill follows the
// write mode (in OR mode it sets the pixels, in XOR mode it inverts them).
template <class Op>
void combineRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2) {
    SelectBank(d, rowBank(y1));
    if (x1 == x2) {
        CombineColumn<Op>(d.io, framePos(x1, y1), u16(y2 - y1 + 1));
        d.bankShadow = rowBank(y2);
        return;
    }
    rowRun(d.io, {rowOffset(y1), u16(y2 - y1 + 1), x1, x2, rowBank(y1), Op::kCode});
}

void deviceRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2, Raster raster) {
    if (!onScreenPart(x1, y1, x2, y2)) return;
    if (raster == Raster::Clear) combineRect<ClearPixels>(d, x1, y1, x2, y2);
    else if (raster == Raster::Invert || !d.mode.clear) combineRect<InvertPixels>(d, x1, y1, x2, y2);
    else combineRect<SetPixels>(d, x1, y1, x2, y2);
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
