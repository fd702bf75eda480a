#include "adapter/frame_buffer.h"
#include "text/bitmap_font.h"
#include "text/bitmap_text.h"

namespace gm {

namespace {

constexpr u8 kBarRow = 9;  // rows above the reference row

// The cell's one or two frame bytes in every row: byte column bx holds the
// glyph row shifted right by s, column bx + 1 what is shifted out of it.
struct CellColumns {
    i16 bx;
    u8 s;
    bool first, second;  // which of the two columns lie on the screen
};

CellColumns columnsOf(i16 devX) {
    const i16 bx = i16(devX >> 3);
    const u8 s = u8(devX & 7);
    return {bx, s, bx >= 0 && bx < i16(kRowBytes), s != 0 && bx + 1 >= 0 && bx + 1 < i16(kRowBytes)};
}

// One byte combined by the write mode: cells cut by the screen's edges are
// few, so their bytes take the mode as it stands rather than a copy of the
// rows for each.
void combine(Driver& d, u16 off, u8 m) {
    if (d.mode.clear) SetPixels::byte(d.io, off, m);
    else InvertPixels::byte(d.io, off, m);
}

// Rows kLow to kHigh of a cell (glyph rows 0 to 7, row 8 blank, the bar on
// 9) from row's up, each cut to the columns on the screen.
void clippedRows(Driver& d, FramePos row, const CellColumns& c, const u8* glyph, u8 kLow, u8 kHigh) {
    for (u8 k = kLow;; ++k) {
        const u8 bits = k < 8 ? glyph[k] : k == kBarRow ? 0xFF : 0;
        const u16 off = u16(row.off + c.bx);
        if (c.first) combine(d, off, u8(bits >> c.s));
        if (c.second) combine(d, u16(off + 1), u8(bits << (8 - c.s)));
        if (k == kHigh) return;
        rowUp(d.io, row);
    }
}

// One glyph row into the byte at off + Disp, or shifted right by s across
// it and the next.
template <class Op, bool Shifted, u16 Disp>
void putBits(Platform& io, u16 off, u8 bits, u8 s) {
    if (!Shifted) {
        Op::template byte<Disp>(io, off, bits);
        return;
    }
    const u16 w = u16(u16(bits << 8) >> s);
    Op::template byte<Disp>(io, off, u8(w >> 8));
    Op::template byte<u16(Disp + 1)>(io, off, u8(w));
}

// Rows of a cell from its reference row y up, n bytes from bits, the bank of
// row y selected. off is the offset of the even row of y's pair at the
// cell's column; a loop of four rows, entered at y's place among them, keeps
// the half of the window and the bank register's writes as code, as the row
// step makes them: a write on each step up from an even row.
template <class Op, bool Shifted, u16 Disp>
bool rowAndNext(Platform& io, u16 off, const u8*& bits, u8& n, u8 s) {
    putBits<Op, Shifted, Disp>(io, off, *bits++, s);
    return --n != 0;
}

template <class Op, bool Shifted>
void cellRows(Platform& io, u16 off, u8 phase, const u8* bits, u8 n, u8 s) {
    switch (phase) {
        for (;;) {
        case 3:
            if (!rowAndNext<Op, Shifted, 0x8000>(io, off, bits, n, s)) return;
            [[fallthrough]];
        case 2:
            if (!rowAndNext<Op, Shifted, 0>(io, off, bits, n, s)) return;
            io.portOut(kPortBank, kBank0);
            [[fallthrough]];
        case 1:
            if (!rowAndNext<Op, Shifted, 0x8000>(io, off, bits, n, s)) return;
            [[fallthrough]];
        case 0:
            if (!rowAndNext<Op, Shifted, 0>(io, off, bits, n, s)) return;
            io.portOut(kPortBank, kBank1);
            off = u16(off - kRowBytes);
        }
    }
}

// Characters i to end - 1 of the string, each cell whole on the screen with
// its reference row on row y (kBarRow <= y <= devMaxY), the first with its
// left byte at column bx: per character, the bank of row y selected and the
// rows stepped up, as DrawGlyph does. A barred character's rows go through
// a copy of its glyph followed by the blank row and the bar.
template <class Op, bool Shifted>
void wholeCells(Driver& d, const TextString& t, u8 i, u8 end, u16 bx, u16 y, u8 s) {
    Platform& io = d.io;
    const u8 bank = rowBank(y), phase = u8(y & 3);
    for (u16 off = u16(kRowBytes * (y >> 2) + bx); i != end; ++i, ++off) {
        const u8 c = textByte(d, t, u8(1 + i));
        const u8 g = c & 0x7F;
        if (g < kFirstGlyph) continue;
        const u8* bits = &BitmapFont.bytes[8 * (g - kFirstGlyph)];
        u8 barred[kBarRow + 1];
        u8 rows = 8;
        if (c & 0x80) {
            __builtin_memcpy(barred, bits, 8);
            barred[8] = 0;
            barred[kBarRow] = 0xFF;
            bits = barred;
            rows = kBarRow + 1;
        }
        io.portOut(kPortBank, bank);
        d.bankShadow = bank;
        cellRows<Op, Shifted>(io, off, phase, bits, rows, s);
    }
}

template <class Op>
void wholeCells(Driver& d, const TextString& t, u8 i, u8 end, u16 bx, u16 y, u8 s) {
    if (s) wholeCells<Op, true>(d, t, i, end, bx, y, s);
    else wholeCells<Op, false>(d, t, i, end, bx, y, s);
}

}  // namespace

void DrawCells(Driver& d, const TextString& t, u8 i, u8 end, i16 devX, i16 devY) {
    // The cells whole on the screen, from and to, with all their rows: the
    // left byte of cell i + j is column bx + j, and the right one, when the
    // cells are shifted, the next.
    u8 from = end, to = end;
    const i16 bx = i16(devX >> 3);
    const u8 s = u8(devX & 7);
    if (devY >= kBarRow && devY <= i16(devMaxY)) {
        const i16 lo = i16(i + (bx < 0 ? -bx : 0)), hi = i16(i + (s ? kRowBytes - 1 : kRowBytes) - bx);
        from = lo < end ? u8(lo) : end;
        to = hi < from ? from : hi < end ? u8(hi) : end;
    }
    for (; i != from; ++i, devX = i16(devX + 8)) DrawGlyph(d, devX, devY, textByte(d, t, u8(1 + i)));
    if (from != to) {
        const u16 column = u16(devX >> 3);
        if (d.mode.clear) wholeCells<SetPixels>(d, t, from, to, column, u16(devY), s);
        else wholeCells<InvertPixels>(d, t, from, to, column, u16(devY), s);
        devX = i16(devX + 8 * (to - from));
        i = to;
    }
    for (; i != end; ++i, devX = i16(devX + 8)) DrawGlyph(d, devX, devY, textByte(d, t, u8(1 + i)));
}

void DrawGlyph(Driver& d, i16 devX, i16 devY, u8 c) {
    const u8 g = c & 0x7F;
    if (g < kFirstGlyph) return;
    const CellColumns columns = columnsOf(devX);
    if (!columns.first && !columns.second) return;
    // Rows k of the cell, counted up from its reference row: the glyph's
    // bytes on 0 to 7, row 8 blank, the bar on 9. Only rows kLow to kHigh
    // lie on the screen; a bar above row 0 is not drawn.
    const i16 top = (c & 0x80) ? kBarRow : 7;
    const i16 kLow = devY > i16(devMaxY) ? i16(devY - devMaxY) : 0;
    const i16 kHigh = devY < top ? devY : top;
    if (kLow > kHigh) return;
    const u8* glyph = &BitmapFont.bytes[8 * (g - kFirstGlyph)];
    const FramePos row = PixelByte(d, 0, u16(devY - kLow));
    clippedRows(d, row, columns, glyph, u8(kLow), u8(kHigh));
}

}  // namespace gm
