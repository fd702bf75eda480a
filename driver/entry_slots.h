// The slot table: each slot's routine, which takes the argument words from
// the caller's stack, and the bytes the entry removes. A constant both
// builds see whole: the DOS image makes each slot's stub and routine from it
// (dos/dos_image.cpp), the native back end calls the routines through it.
#pragma once

#include "driver/entries.h"

#include "driver/attributes.h"
#include "driver/display.h"
#include "geometry/bold_lines.h"
#include "geometry/points.h"
#include "geometry/rectangles.h"
#include "geometry/lines.h"
#include "geometry/mapping.h"
#include "overlay/cursor.h"
#include "overlay/screen_save.h"
#include "raster/write_mode.h"
#include "shapes/oval.h"
#include "shapes/wide_arc.h"
#include "shapes/wide_line.h"
#include "text/bitmap.h"
#include "text/bitmap_text.h"
#include "text/stroke_text.h"

namespace gm {

// The table's helpers stay in a namespace of their own.
namespace slot_args {

// The arguments of one call in the order the table writes them: word k is
// the k-th pushed; a far pointer is its segment word followed by its offset.
template <u8 Words>
struct Args {
    const u16* w;
    u16 u(u8 k) const { return w[Words - 1 - k]; }
    i16 i(u8 k) const { return i16(u(k)); }
    FarPtr p(u8 k) const { return {u(u8(k + 1)), u(k)}; }
};

inline u32 farResult(FarPtr p) { return u32(p.seg) << 16 | p.off; }

// Slots 46 and 48 share this routine.
inline u32 xorMode(Driver& d, const u16*) {
    XorMode(d);
    return 0;
}

// clang-format off
//  routine                                                                  pops, result
inline constexpr EntrySlot EntrySlots[kEntryCount] = {
/*  0 OpenDisplay    */ {[](Driver& d, const u16* w) -> u32 { Args<5> a{w}; return OpenDisplay(d, a.p(0), a.u(2), a.p(3)); }, 10, true},
/*  1 CloseDisplay   */ {[](Driver& d, const u16*) -> u32 { CloseDisplay(d); return 0; },                               0},
/*  2 AllocTables    */ {[](Driver& d, const u16* w) -> u32 { Args<5> a{w}; return AllocTables(d, a.p(0), a.u(2), a.p(3)); }, 10, true},
/*  3 FreeTables     */ {[](Driver& d, const u16*) -> u32 { FreeTables(d); return 0; },                                 0},
/*  4 GetWorkBuffer  */ {[](Driver& d, const u16*) -> u32 { return farResult(GetWorkBuffer(d)); },                     0, true},
/*  5 ShowIdent      */ {[](Driver& d, const u16*) -> u32 { ShowIdent(d); return 0; },                                 0},
/*  6 GetExtent      */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; GetExtent(d, a.p(0), a.p(2)); return 0; }, 8},
/*  7 GetColor       */ {[](Driver& d, const u16*) -> u32 { return GetColor(d); },                                     0, true},
/*  8 SetColor       */ {[](Driver& d, const u16* w) -> u32 { Args<1> a{w}; SetColor(d, a.u(0)); return 0; },        2},
/*  9 GetScale       */ {[](Driver& d, const u16*) -> u32 { return GetScale(d); },                                     0, true},
/* 10 SetScale       */ {[](Driver& d, const u16* w) -> u32 { Args<1> a{w}; return SetScale(d, a.u(0)); },             2, true},
/* 11 SetWindow      */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; SetWindow(d, a.i(0), a.i(1), a.i(2), a.i(3)); return 0; }, 8},
/* 12 SetOrigin      */ {[](Driver& d, const u16* w) -> u32 { Args<2> a{w}; SetOrigin(d, a.i(0), a.i(1)); return 0; }, 4},
/* 13 PlaceCursor    */ {[](Driver& d, const u16* w) -> u32 { Args<3> a{w}; PlaceCursor(d, u8(a.u(0)), a.i(1), a.i(2)); return 0; }, 6},
/* 14 SetCursorStyle */ {[](Driver& d, const u16* w) -> u32 { Args<2> a{w}; SetCursorStyle(d, u8(a.u(0)), a.i(1)); return 0; }, 4},
/* 15 PushState      */ {[](Driver& d, const u16*) -> u32 { PushState(d); return 0; },                                  0},
/* 16 PopState       */ {[](Driver& d, const u16*) -> u32 { PopState(d); return 0; },                                   0},
/* 17 WideArc        */ {[](Driver& d, const u16* w) -> u32 { Args<8> a{w}; WideArc(d, a.i(0), a.i(1), a.i(2), a.i(3), a.i(4), a.i(5), a.i(6), a.i(7)); return 0; }, 16},
/* 18 NullEntry      */ {[](Driver&, const u16*) -> u32 { return 0; },                                                6},
/* 19 BoldLine       */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; BoldLine(d, a.i(0), a.i(1), a.i(2), a.i(3)); return 0; }, 8},
/* 20 BoldLineRel    */ {[](Driver& d, const u16* w) -> u32 { Args<2> a{w}; BoldLineRel(d, a.i(0), a.i(1)); return 0; }, 4},
/* 21 Oval           */ {[](Driver& d, const u16* w) -> u32 { Args<5> a{w}; Oval(d, a.i(0), a.i(1), a.i(2), a.i(3), u8(a.u(4))); return 0; }, 10},
/* 22 OvalRel        */ {[](Driver& d, const u16* w) -> u32 { Args<5> a{w}; OvalRel(d, a.i(0), a.i(1), a.i(2), a.i(3), u8(a.u(4))); return 0; }, 10},
/* 23 DashLine       */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; DashLine(d, a.i(0), a.i(1), a.i(2), a.i(3)); return 0; }, 8},
/* 24 DashLineRel    */ {[](Driver& d, const u16* w) -> u32 { Args<2> a{w}; DashLineRel(d, a.i(0), a.i(1)); return 0; }, 4},
/* 25 Grid           */ {[](Driver& d, const u16* w) -> u32 { Args<1> a{w}; Grid(d, a.u(0)); return 0; },            2},
/* 26 GridOffset     */ {[](Driver& d, const u16* w) -> u32 { Args<3> a{w}; GridOffset(d, a.u(0), a.u(1), a.u(2)); return 0; }, 6},
/* 27 PointList      */ {[](Driver& d, const u16* w) -> u32 { Args<3> a{w}; PointList(d, a.i(0), a.p(1)); return 0; }, 6},
/* 28 Line           */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; Line(d, a.i(0), a.i(1), a.i(2), a.i(3)); return 0; }, 8},
/* 29 LineRel        */ {[](Driver& d, const u16* w) -> u32 { Args<2> a{w}; LineRel(d, a.i(0), a.i(1)); return 0; }, 4},
/* 30 MoveTo         */ {[](Driver& d, const u16* w) -> u32 { Args<2> a{w}; MoveTo(d, a.i(0), a.i(1)); return 0; }, 4},
/* 31 MoveRel        */ {[](Driver& d, const u16* w) -> u32 { Args<2> a{w}; MoveRel(d, a.i(0), a.i(1)); return 0; }, 4},
/* 32 PutBitmap      */ {[](Driver& d, const u16* w) -> u32 { Args<9> a{w}; PutBitmap(d, a.p(0), a.i(2), a.i(3), a.i(4), a.i(5), a.i(6), a.i(7), u8(a.u(8))); return 0; }, 18},
/* 33 TextAtZ        */ {[](Driver& d, const u16* w) -> u32 { Args<5> a{w}; TextAtZ(d, a.u(0), a.p(1), a.i(3), a.i(4)); return 0; }, 10},
/* 34 TextRelZ       */ {[](Driver& d, const u16* w) -> u32 { Args<5> a{w}; TextRelZ(d, a.u(0), a.p(1), a.i(3), a.i(4)); return 0; }, 10},
/* 35 StrokeAtZ      */ {[](Driver& d, const u16* w) -> u32 { Args<6> a{w}; StrokeAtZ(d, a.u(0), a.p(1), a.i(3), a.i(4), a.i(5)); return 0; }, 12},
/* 36 StrokeRelZ     */ {[](Driver& d, const u16* w) -> u32 { Args<6> a{w}; StrokeRelZ(d, a.u(0), a.p(1), a.i(3), a.i(4), a.i(5)); return 0; }, 12},
/* 37 TextAt         */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; TextAt(d, hostString(a.p(0)), a.i(2), a.i(3)); return 0; }, 8},
/* 38 TextRel        */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; TextRel(d, hostString(a.p(0)), a.i(2), a.i(3)); return 0; }, 8},
/* 39 StrokeAt       */ {[](Driver& d, const u16* w) -> u32 { Args<5> a{w}; StrokeAt(d, hostString(a.p(0)), a.i(2), a.i(3), a.i(4)); return 0; }, 10},
/* 40 StrokeRel      */ {[](Driver& d, const u16* w) -> u32 { Args<5> a{w}; StrokeRel(d, hostString(a.p(0)), a.i(2), a.i(3), a.i(4)); return 0; }, 10},
/* 41 WideLine       */ {[](Driver& d, const u16* w) -> u32 { Args<6> a{w}; WideLine(d, a.i(0), a.i(1), a.i(2), a.i(3), a.i(4), u8(a.u(5))); return 0; }, 12},
/* 42 WideLineRel    */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; WideLineRel(d, a.i(0), a.i(1), a.i(2), u8(a.u(3))); return 0; }, 8},
/* 43 ClearRect      */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; ClearRect(d, a.i(0), a.i(1), a.i(2), a.i(3)); return 0; }, 8},
/* 44 FillRect       */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; FillRect(d, a.i(0), a.i(1), a.i(2), a.i(3)); return 0; }, 8},
/* 45 InvertRect     */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; InvertRect(d, a.i(0), a.i(1), a.i(2), a.i(3)); return 0; }, 8},
/* 46 XorMode        */ {xorMode,                                                                                     0},
/* 47 OrMode         */ {[](Driver& d, const u16*) -> u32 { OrMode(d); return 0; },                                     0},
/* 48 XorMode        */ {xorMode,                                                                                     0},
/* 49 SaveRect       */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; SaveRect(d, a.i(0), a.i(1), a.i(2), a.i(3)); return 0; }, 8},
/* 50 RestoreRect    */ {[](Driver& d, const u16*) -> u32 { RestoreRect(d); return 0; },                                0},
/* 51 CaptureRows    */ {[](Driver& d, const u16* w) -> u32 { Args<4> a{w}; CaptureRows(d, a.u(0), a.u(1), a.p(2)); return 0; }, 8},
};
// clang-format on

}  // namespace slot_args

using slot_args::EntrySlots;

}  // namespace gm
