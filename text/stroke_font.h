// StrokeFont: the vector font of relative pen moves, built from
// text/stroke_glyphs.h. A main index of 128 entries (codes 00h to 7Fh) and an
// alternate one of 32 (00h to 1Fh) give where each glyph's stroke list starts
// among the stroke words; each list ends with a word of zero.
//
// Stroke word: bits 0-7 dx (signed), bits 8-14 dy (signed, bit 14 the sign),
// bit 15 the pen: 1 draws a line to the new point, 0 only moves there.
//
// The driver draws from StrokeCodes, the same lists with one byte a word.
#pragma once

#include "core/types.h"
#include "text/font_source.h"
#include "text/stroke_glyphs.h"

namespace gm {

inline constexpr u16 kStrokePen = 0x8000;

constexpr i16 strokeDx(u16 word) { return i8(u8(word)); }
constexpr i16 strokeDy(u16 word) { return i16((word >> 8 & 0x7F) ^ 0x40) - 0x40; }
constexpr bool strokeDraws(u16 word) { return word & kStrokePen; }

namespace font_source {

struct StrokeFontSource {
    static constexpr u16 kCapacity = 2048;
    u16 mainIndex[128];
    u16 altIndex[32];
    u16 words[kCapacity];
    u16 count;
};

// A signed decimal number at text[at]; at moves past it.
constexpr i16 readNumber(const char* text, u16& at, u16 end) {
    at = skipSpaces(text, at, end);
    const bool negative = at < end && text[at] == '-';
    if (negative) ++at;
    if (at >= end || text[at] < '0' || text[at] > '9') sourceError("a number expected");
    i16 value = 0;
    for (; at < end && text[at] >= '0' && text[at] <= '9'; ++at) value = i16(value * 10 + (text[at] - '0'));
    return negative ? i16(-value) : value;
}

constexpr void expect(const char* text, u16& at, u16 end, char c) {
    at = skipSpaces(text, at, end);
    if (at >= end || text[at] != c) sourceError("a pen move reads M(dx, dy) or D(dx, dy)");
    ++at;
}

// The stroke word of one pen move, M(dx, dy) or D(dx, dy), at text[at].
constexpr u16 readMove(const char* text, u16& at, u16 end) {
    const char pen = text[at++];
    if (pen != 'M' && pen != 'D') sourceError("a pen move starts with M or D");
    expect(text, at, end, '(');
    const i16 dx = readNumber(text, at, end);
    expect(text, at, end, ',');
    const i16 dy = readNumber(text, at, end);
    expect(text, at, end, ')');
    if (dx < -128 || dx > 127 || dy < -64 || dy > 63) sourceError("dx lies in -128..127 and dy in -64..63");
    if (pen == 'M' && dx == 0 && dy == 0) sourceError("M(0, 0) would end the glyph");
    return u16((pen == 'D' ? kStrokePen : 0) | (dy & 0x7F) << 8 | (dx & 0xFF));
}

constexpr StrokeFontSource readStrokeGlyphs(const char* text) {
    StrokeFontSource font{};
    bool mainSet[128] = {}, altSet[32] = {};
    enum { None, Main, Alternate } section = None;
    bool open = false;  // the last glyph may go on over the next lines
    auto closeGlyph = [&] {
        if (!open) return;
        if (font.count >= font.kCapacity) sourceError("more stroke words than the capacity");
        font.words[font.count++] = 0;
        open = false;
    };
    auto readMoves = [&](u16 at, u16 end) {
        for (at = skipSpaces(text, at, end); at < end; at = skipSpaces(text, at, end)) {
            if (font.count >= font.kCapacity) sourceError("more stroke words than the capacity");
            font.words[font.count++] = readMove(text, at, end);
        }
    };
    // Codes CC to DD: the list starting at word start, or the list of the
    // main glyph shared (resolved at the end, so it may come later).
    u8 sharedMain[128 + 32];
    for (u8& s : sharedMain) s = 0xFF;
    auto assign = [&](u8 code, u16 start, u8 shared) {
        if (section == None) sourceError("a glyph before main: or alternate:");
        if (code >= (section == Main ? 128 : 32)) sourceError("a code outside its index");
        bool& set = section == Main ? mainSet[code] : altSet[code];
        if (set) sourceError("a code given twice");
        set = true;
        (section == Main ? font.mainIndex[code] : font.altIndex[code]) = start;
        sharedMain[section == Main ? code : 128 + code] = shared;
    };
    Lines lines(text);
    Line line;
    while (lines.next(line)) {
        if (isQuiet(text, line)) continue;
        const u16 end = line.end;
        if (isSpace(text[line.begin])) {
            if (!open) sourceError("an indented line goes on with the moves of a glyph");
            readMoves(line.begin, end);
            continue;
        }
        closeGlyph();
        if (startsWith(text, line, "main:")) {
            section = Main;
            continue;
        }
        if (startsWith(text, line, "alternate:")) {
            section = Alternate;
            continue;
        }
        // CC or CC-DD, a name, then the moves or "= CC".
        u16 at = line.begin;
        const u8 first = hexByte(text, at, end);
        u8 last = first;
        at = u16(at + 2);
        if (at < end && text[at] == '-') {
            last = hexByte(text, u16(at + 1), end);
            at = u16(at + 3);
        }
        if (last < first) sourceError("a code range runs upward");
        at = skipSpaces(text, at, end);
        while (at < end && !isSpace(text[at])) ++at;  // the name
        at = skipSpaces(text, at, end);
        const u16 start = font.count;
        u8 shared = 0xFF;
        if (at < end && text[at] == '=') {
            at = skipSpaces(text, u16(at + 1), end);
            shared = hexByte(text, at, end);
            if (shared >= 128) sourceError("\"= CC\" names a main glyph");
            if (skipSpaces(text, u16(at + 2), end) != end) sourceError("nothing follows \"= CC\"");
        } else {
            open = true;
            readMoves(at, end);
        }
        for (u16 code = first; code <= last; ++code) assign(u8(code), start, shared);
    }
    closeGlyph();
    for (u16 i = 0; i < 128 + 32; ++i) {
        const u8 shared = sharedMain[i];
        if (shared == 0xFF) continue;
        if (!mainSet[shared] || sharedMain[shared] != 0xFF) sourceError("\"= CC\" names a main glyph with moves");
        (i < 128 ? font.mainIndex[i] : font.altIndex[i - 128]) = font.mainIndex[shared];
    }
    for (bool set : mainSet)
        if (!set) sourceError("a main glyph of 00h to 7Fh is missing");
    for (bool set : altSet)
        if (!set) sourceError("an alternate glyph of 00h to 1Fh is missing");
    return font;
}

}  // namespace font_source

inline constexpr u16 kStrokeWords = font_source::readStrokeGlyphs(StrokeGlyphs).count;

struct StrokeFontTables {
    u16 mainIndex[128];  // word index of each glyph's list
    u16 altIndex[32];
    u16 words[kStrokeWords];
};

namespace font_source {

constexpr StrokeFontTables buildStrokeFont(const char* text) {
    const StrokeFontSource source = readStrokeGlyphs(text);
    StrokeFontTables font{};
    for (u16 i = 0; i < 128; ++i) font.mainIndex[i] = source.mainIndex[i];
    for (u16 i = 0; i < 32; ++i) font.altIndex[i] = source.altIndex[i];
    for (u16 i = 0; i < kStrokeWords; ++i) font.words[i] = source.words[i];
    return font;
}

}  // namespace font_source

inline constexpr StrokeFontTables StrokeFont = font_source::buildStrokeFont(StrokeGlyphs);

// The stroke list of glyph g (below 80h), from the alternate index when
// asked and g is below 20h.
constexpr const u16* strokeList(u8 g, bool alternate) {
    return &StrokeFont.words[alternate && g < 32 ? StrokeFont.altIndex[g] : StrokeFont.mainIndex[g & 0x7F]];
}

// The form the driver draws from, two thirds of the size: each stroke word
// becomes one byte. A byte names its word in the table of the distinct
// words, the drawing ones first: 0 ends the list, 1 to kStrokeDraws draw,
// the bytes above only move.
struct StrokeMove {
    i8 dx, dy;
};

namespace font_source {

struct StrokeWordSet {
    u16 word[255];
    u16 draws, count;
};

// The distinct words of the font, drawing words first, in order of their
// first appearance.
constexpr StrokeWordSet collectStrokeWords() {
    StrokeWordSet set{};
    for (u16 pen = 0; pen < 2; ++pen) {
        const u16 wanted = pen == 0 ? kStrokePen : 0;
        for (u16 i = 0; i < kStrokeWords; ++i) {
            const u16 w = StrokeFont.words[i];
            if (w == 0 || (w & kStrokePen) != wanted) continue;
            u16 k = 0;
            while (k < set.count && set.word[k] != w) ++k;
            if (k < set.count) continue;
            if (set.count == 255) sourceError("more than 255 distinct pen moves");
            set.word[set.count++] = w;
        }
        if (pen == 0) set.draws = set.count;
    }
    return set;
}

inline constexpr StrokeWordSet kStrokeWordSet = collectStrokeWords();

}  // namespace font_source

inline constexpr u16 kStrokeMoves = font_source::kStrokeWordSet.count;
inline constexpr u8 kStrokeDraws = u8(font_source::kStrokeWordSet.draws);

// The lists are laid out anew, the glyphs in groups of 16 (main 00h to 7Fh,
// then alternate 00h to 1Fh): a group's lists one after the other from its
// base, a list its glyphs share stored once in the group, so that a glyph's
// list lies within 255 bytes of its group's base and one byte names it.
inline constexpr u8 kStrokeGlyphs = 128 + 32;
inline constexpr u8 kStrokeGroup = 16;

namespace font_source {

// Word index of the list of glyph slot i (main codes, then alternate ones).
constexpr u16 slotStart(u16 i) { return i < 128 ? StrokeFont.mainIndex[i] : StrokeFont.altIndex[i - 128]; }

constexpr u16 listLength(u16 start) {
    u16 n = 1;
    while (StrokeFont.words[start + n - 1] != 0) ++n;
    return n;
}

// The first slot of slot i's group with the same list.
constexpr u16 firstSharing(u16 i) {
    u16 j = u16(i - i % kStrokeGroup);
    while (slotStart(j) != slotStart(i)) ++j;
    return j;
}

constexpr u16 groupedLength() {
    u16 n = 0;
    for (u16 i = 0; i < kStrokeGlyphs; ++i)
        if (firstSharing(i) == i) n = u16(n + listLength(slotStart(i)));
    return n;
}

}  // namespace font_source

inline constexpr u16 kStrokeCodes = font_source::groupedLength();

struct StrokeCodeTables {
    u16 groupBase[kStrokeGlyphs / kStrokeGroup];  // where each group's lists begin in codes
    u8 offset[kStrokeGlyphs];                     // of each glyph's list from its group's base
    u8 codes[kStrokeCodes];
    StrokeMove moves[kStrokeMoves];  // of codes 1 to kStrokeMoves
};

namespace font_source {

constexpr u8 moveCode(u16 w) {
    const StrokeWordSet& set = kStrokeWordSet;
    u16 k = 0;
    while (w != 0 && set.word[k] != w) ++k;
    return w == 0 ? 0 : u8(k + 1);
}

constexpr StrokeCodeTables buildStrokeCodes() {
    const StrokeWordSet& set = kStrokeWordSet;
    StrokeCodeTables t{};
    for (u16 k = 0; k < set.count; ++k) t.moves[k] = {i8(strokeDx(set.word[k])), i8(strokeDy(set.word[k]))};
    u16 at = 0;
    for (u16 i = 0; i < kStrokeGlyphs; ++i) {
        if (i % kStrokeGroup == 0) t.groupBase[i / kStrokeGroup] = at;
        const u16 base = t.groupBase[i / kStrokeGroup];
        const u16 first = firstSharing(i);
        if (first != i) {
            t.offset[i] = t.offset[first];
            continue;
        }
        if (at - base > 255) sourceError("a group's lists reach past 255 bytes from its base");
        t.offset[i] = u8(at - base);
        const u16 start = slotStart(i), n = listLength(start);
        for (u16 k = 0; k < n; ++k) t.codes[at++] = moveCode(StrokeFont.words[start + k]);
    }
    return t;
}

}  // namespace font_source

inline constexpr StrokeCodeTables StrokeCodes = font_source::buildStrokeCodes();

// The stroke list of glyph g as codes.
constexpr const u8* strokeCodeList(u8 g, bool alternate) {
    const u8 slot = alternate && g < 32 ? u8(128 + g) : u8(g & 0x7F);
    return &StrokeCodes.codes[StrokeCodes.groupBase[slot / kStrokeGroup] + StrokeCodes.offset[slot]];
}

}  // namespace gm
