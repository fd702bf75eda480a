// BitmapFont: 96 glyphs of 8 x 8 pixels for the codes 20h to 7Fh, 8 bytes
// each. Byte k of a glyph is row k of its cell counted upward from the
// bottom; bit 7 is the leftmost pixel. Built from text/bitmap_font_sheet.h.
#pragma once

#include "core/types.h"
#include "text/bitmap_font_sheet.h"
#include "text/font_source.h"

namespace gm {

inline constexpr u8 kFirstGlyph = 0x20;
inline constexpr u8 kGlyphCount = 96;

struct BitmapFontTable {
    u8 bytes[8 * kGlyphCount];  // glyph g from byte 8 * (g - 20h)
};

namespace font_source {

// One cell of a sheet row: eight pixels, "#" lit and "." blank.
constexpr u8 sheetCell(const char* text, u16 at, u16 end) {
    u8 bits = 0;
    for (u8 i = 0; i < 8; ++i) {
        const char c = at + i < end ? text[at + i] : ' ';
        if (c == '#') bits = u8(bits | 0x80 >> i);
        else if (c != '.') sourceError("a cell is eight characters of # and .");
    }
    if (at + 8 < end && !isSpace(text[at + 8])) sourceError("cells are separated by blanks");
    return bits;
}

constexpr BitmapFontTable readBitmapSheet(const char* text) {
    BitmapFontTable font{};
    bool seen[kGlyphCount] = {};
    Lines lines(text);
    Line band;
    while (lines.next(band)) {
        if (isQuiet(text, band)) continue;
        if (band.end - band.begin < 4 || text[band.begin] != '0' || text[band.begin + 1] != 'x')
            sourceError("a band starts with the code of its first glyph, 0xNN");
        const u8 first = hexByte(text, u16(band.begin + 2), band.end);
        u16 cells = 0;
        for (u8 row = 0; row < 8; ++row) {
            Line line;
            if (!lines.next(line) || isQuiet(text, line)) sourceError("a band has eight rows");
            u16 count = 0;
            for (u16 at = skipSpaces(text, line.begin, line.end); at < line.end;
                 at = skipSpaces(text, u16(at + 8), line.end), ++count) {
                const u16 code = u16(first + count);
                if (code < kFirstGlyph || code >= kFirstGlyph + kGlyphCount) sourceError("a code outside 20h to 7Fh");
                font.bytes[8 * (code - kFirstGlyph) + 7 - row] = sheetCell(text, at, line.end);
            }
            if (row == 0) cells = count;
            else if (count != cells) sourceError("the rows of a band hold the same number of cells");
        }
        for (u16 i = 0; i < cells; ++i) {
            bool& s = seen[first + i - kFirstGlyph];
            if (s) sourceError("a glyph drawn twice");
            s = true;
        }
    }
    for (bool s : seen)
        if (!s) sourceError("a glyph of 20h to 7Fh is missing");
    return font;
}

}  // namespace font_source

inline constexpr BitmapFontTable BitmapFont = font_source::readBitmapSheet(BitmapFontSheet);

}  // namespace gm
