// Reading the fonts' source text at compile time: the glyph sheets that a
// person edits become the driver's constant tables while the build runs, so
// the image carries only the tables.
#pragma once

#include "core/types.h"

namespace gm::font_source {

// Never defined: reaching it while a table is built stops the build with a
// note that names the fault in the source text.
void sourceError(const char* what);

// A line of the source: [begin, end) of the text, without its line feed.
struct Line {
    u16 begin, end;
};

// Walks a source text line by line.
class Lines {
public:
    constexpr explicit Lines(const char* text) : text_(text) {}
    constexpr bool next(Line& line) {
        if (text_[pos_] == 0) return false;
        line.begin = pos_;
        while (text_[pos_] != 0 && text_[pos_] != '\n') ++pos_;
        line.end = pos_;
        if (text_[pos_] == '\n') ++pos_;
        return true;
    }

private:
    const char* text_;
    u16 pos_ = 0;
};

constexpr bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The first character of a line that is not a blank, or its end.
constexpr u16 skipSpaces(const char* text, u16 at, u16 end) {
    while (at < end && isSpace(text[at])) ++at;
    return at;
}

// Blank lines and lines starting with "//" say nothing.
constexpr bool isQuiet(const char* text, Line line) {
    const u16 at = skipSpaces(text, line.begin, line.end);
    return at == line.end || (text[at] == '/' && at + 1 < line.end && text[at + 1] == '/');
}

constexpr bool startsWith(const char* text, Line line, const char* word) {
    u16 at = line.begin;
    for (; *word; ++word, ++at)
        if (at >= line.end || text[at] != *word) return false;
    return true;
}

constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two hexadecimal digits at text[at].
constexpr u8 hexByte(const char* text, u16 at, u16 end) {
    if (at + 2 > end || hexDigit(text[at]) < 0 || hexDigit(text[at + 1]) < 0) sourceError("two hex digits expected");
    return u8(hexDigit(text[at]) * 16 + hexDigit(text[at + 1]));
}

}  // namespace gm::font_source
