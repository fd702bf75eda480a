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

// The rasters that combine one way are named by their combine step's code;
// the fill takes the write mode's.
enum class Raster : u8 { Clear = ClearPixels::kCode, Invert = InvertPixels::kCode, Set = SetPixels::kCode, Fill = 0xFF };
static_assert(u8(Raster::Fill) != ClearPixels::kCode && u8(Raster::Fill) != InvertPixels::kCode &&
              u8(Raster::Fill) != SetPixels::kCode);

// The device rectangle of any raster, cut to the screen: its column (one
// pixel wide) or its rows, by the raster's combine step, taken once: the
// clear raster clears, the invert raster inverts, and the fill follows the
// write mode (in OR mode it sets the pixels, in XOR mode it inverts them).
// The bank and the rows are set up once for all three; only the column's
// loop is a copy for each step.
void deviceRect(Driver& d, u16 x1, u16 y1, u16 x2, u16 y2, Raster raster) {
    if (!onScreenPart(x1, y1, x2, y2)) return;
    if (raster == Raster::Fill) raster = d.mode.clear ? Raster::Set : Raster::Invert;
    const u8 bank = rowBank(y1);
    SelectBank(d, bank);
    const u16 rows = u16(y2 - y1 + 1);
    if (x1 != x2) {
        rowRun(d.io, {rowOffset(y1), rows, x1, x2, bank, u8(raster)});
        return;
    }
    const FramePos p = framePos(x1, y1);
    if (raster == Raster::Clear) CombineColumn<ClearPixels>(d.io, p, rows);
    else if (raster == Raster::Invert) CombineColumn<InvertPixels>(d.io, p, rows);
    else CombineColumn<SetPixels>(d.io, p, rows);
    d.bankShadow = rowBank(y2);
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
