#include "host/entries.h"

namespace host {

namespace {
constexpr Arg W = Arg::Word;
}

unsigned EntryInfo::pops() const {
    unsigned bytes = 0;
    for (unsigned i = 0; i < argc; ++i) bytes += isPointer(args[i]) ? 4 : 2;
    return bytes;
}

// clang-format off
const std::array<EntryInfo, kEntryCount> kEntries = {{
    /*  0 */ {"OpenDisplay",    Result::Ax,   3, {Arg::OutWord, W, Arg::OutByte}},
    /*  1 */ {"CloseDisplay",   Result::None, 0, {}},
    /*  2 */ {"AllocTables",    Result::Ax,   3, {Arg::OutWord, W, Arg::OutByte}},
    /*  3 */ {"FreeTables",     Result::None, 0, {}},
    /*  4 */ {"GetWorkBuffer",  Result::DxAx, 0, {}},
    /*  5 */ {"ShowIdent",      Result::None, 0, {}},
    /*  6 */ {"GetExtent",      Result::None, 2, {Arg::OutWord, Arg::OutWord}},
    /*  7 */ {"GetColor",       Result::Al,   0, {}},
    /*  8 */ {"SetColor",       Result::None, 1, {W}},
    /*  9 */ {"GetScale",       Result::Ax,   0, {}},
    /* 10 */ {"SetScale",       Result::Ax,   1, {W}},
    /* 11 */ {"SetWindow",      Result::None, 4, {W, W, W, W}},
    /* 12 */ {"SetOrigin",      Result::None, 2, {W, W}},
    /* 13 */ {"PlaceCursor",    Result::None, 3, {W, W, W}},
    /* 14 */ {"SetCursorStyle", Result::None, 2, {W, W}},
    /* 15 */ {"PushState",      Result::None, 0, {}},
    /* 16 */ {"PopState",       Result::None, 0, {}},
    /* 17 */ {"WideArc",        Result::None, 8, {W, W, W, W, W, W, W, W}},
    /* 18 */ {"NullEntry",      Result::None, 3, {W, W, W}},
    /* 19 */ {"BoldLine",       Result::None, 4, {W, W, W, W}},
    /* 20 */ {"BoldLineRel",    Result::None, 2, {W, W}},
    /* 21 */ {"Oval",           Result::None, 5, {W, W, W, W, W}},
    /* 22 */ {"OvalRel",        Result::None, 5, {W, W, W, W, W}},
    /* 23 */ {"DashLine",       Result::None, 4, {W, W, W, W}},
    /* 24 */ {"DashLineRel",    Result::None, 2, {W, W}},
    /* 25 */ {"Grid",           Result::None, 1, {W}},
    /* 26 */ {"GridOffset",     Result::None, 3, {W, W, W}},
    /* 27 */ {"PointList",      Result::None, 2, {W, Arg::Data}},
    /* 28 */ {"Line",           Result::None, 4, {W, W, W, W}},
    /* 29 */ {"LineRel",        Result::None, 2, {W, W}},
    /* 30 */ {"MoveTo",         Result::None, 2, {W, W}},
    /* 31 */ {"MoveRel",        Result::None, 2, {W, W}},
    /* 32 */ {"PutBitmap",      Result::None, 8, {Arg::Data, W, W, W, W, W, W, W}},
    /* 33 */ {"TextAtZ",        Result::None, 4, {W, Arg::TextZ, W, W}},
    /* 34 */ {"TextRelZ",       Result::None, 4, {W, Arg::TextZ, W, W}},
    /* 35 */ {"StrokeAtZ",      Result::None, 5, {W, Arg::TextZ, W, W, W}},
    /* 36 */ {"StrokeRelZ",     Result::None, 5, {W, Arg::TextZ, W, W, W}},
    /* 37 */ {"TextAt",         Result::None, 3, {Arg::Text, W, W}},
    /* 38 */ {"TextRel",        Result::None, 3, {Arg::Text, W, W}},
    /* 39 */ {"StrokeAt",       Result::None, 4, {Arg::Text, W, W, W}},
    /* 40 */ {"StrokeRel",      Result::None, 4, {Arg::Text, W, W, W}},
    /* 41 */ {"WideLine",       Result::None, 6, {W, W, W, W, W, W}},
    /* 42 */ {"WideLineRel",    Result::None, 4, {W, W, W, W}},
    /* 43 */ {"ClearRect",      Result::None, 4, {W, W, W, W}},
    /* 44 */ {"FillRect",       Result::None, 4, {W, W, W, W}},
    /* 45 */ {"InvertRect",     Result::None, 4, {W, W, W, W}},
    /* 46 */ {"XorMode",        Result::None, 0, {}},
    /* 47 */ {"OrMode",         Result::None, 0, {}},
    /* 48 */ {"XorMode",        Result::None, 0, {}},
    /* 49 */ {"SaveRect",       Result::None, 4, {W, W, W, W}},
    /* 50 */ {"RestoreRect",    Result::None, 0, {}},
    /* 51 */ {"CaptureRows",    Result::None, 3, {W, W, Arg::OutInfo}},
}};
// clang-format on

std::optional<unsigned> findEntry(std::string_view name) {
    for (unsigned slot = 0; slot < kEntryCount; ++slot)
        if (kEntries[slot].name == name) return slot;
    return std::nullopt;
}

}  // namespace host
