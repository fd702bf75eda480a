/*
 * Builds the advisory texts for script calls by comparing a call's arguments with what the driver
 * will read or show. For each call in script order, before() runs the checks for its slot and
 * gathers the texts that are not empty; after() then looks at the call's out cells. The two share
 * one remembered failure of an opening call, which after() records or clears and before() reports
 * at the next call that touches the screen. The helpers keep no state and return an empty string
 * when there is nothing to say.
 */
#include "host/script_warnings.h"

#include <algorithm>
#include <cstdio>

#include "host/entries.h"

namespace host {

namespace {

// Indexes into kEntries, so they have to follow that table's order.
constexpr unsigned kOpenDisplaySlot = 0, kAllocTablesSlot = 2, kCloseDisplaySlot = 1, kFreeTablesSlot = 3;
constexpr unsigned kSetWindowSlot = 11, kPointListSlot = 27, kPutBitmapSlot = 32;

// Script integers are stored modulo 2^16; read as signed, FFFFh is -1, which positive() turns into
// 0.
int asInt(const ScriptArg& a) { return static_cast<std::int16_t>(a.value); }
unsigned positive(const ScriptArg& a) { return unsigned(std::max(0, asInt(a))); }

// The bytes a far-pointer argument hands the driver.
std::size_t bytesGiven(const ScriptArg& a) {
    // A word counts as two bytes; forms that carry no data, Integer and Out, count as none.
    switch (a.form) {
    case ScriptArg::Form::String: return a.text.size();
    case ScriptArg::Form::Bytes: return a.bytes.size();
    case ScriptArg::Form::Words: return 2 * a.words.size();
    default: return 0;
    }
}

std::string hex(unsigned byte) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", byte & 0xFF);
    return text;
}

// How the font shows one byte: the glyph of its low seven bits, barred when
// bit 7 is set.
std::string shownAs(unsigned char byte) {
    // Byte C3h gives glyph 43h, shown as 'C' with a bar; 8Ah gives 0Ah, which is not printable and
    // so is named by its hex value.
    const unsigned char glyph = byte & 0x7F;
    std::string cell;
    if (glyph >= 0x20 && glyph < 0x7F)
        cell.append(1, '\'').append(1, char(glyph)).append(1, '\'');
    else
        cell.append("the font's cell ").append(hex(glyph));
    if (byte & 0x80) cell.append(" with a bar over it");
    return cell;
}

// The length of a well-formed UTF-8 sequence of two to four bytes at i, or 0.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // C0h, C1h and F5h upward begin no well-formed sequence, and 80h to BFh only continue one, so
    // these give 0, as ASCII does.
    const std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    // Must come before the loop, which reads up to n - 1 bytes past i.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

// For a string holding UTF-8 characters beyond ASCII (typed text; the
// escapes the examples use for barred cells are not UTF-8), how the font
// shows them; else "".
std::string textWarning(std::string_view entry, const std::string& text) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text, i);
        // ASCII and stray high bytes are stepped over singly without a warning.
        if (n == 0) {
            ++i;
            continue;
        }
        // C3h A9h, for instance, becomes two cells: 'C' with a bar over it and ')' with a bar over
        // it.
        std::string bytes, cells;
        for (std::size_t k = 0; k < n; ++k) {
            bytes.append(k ? " " : "").append(hex(static_cast<unsigned char>(text[i + k])));
            cells.append(k == 0 ? "" : k + 1 == n ? " and " : ", ")
                .append(shownAs(static_cast<unsigned char>(text[i + k])));
        }
        // The bytes by their values: messages are plain ASCII.
        std::string part = "the character ";
        part.append(bytes).append(" comes out as ").append(std::to_string(n)).append(" cells, ").append(cells);
        parts.push_back(std::move(part));
        i += n;
    }
    if (parts.empty()) return "";
    std::string out(entry);
    out.append("'s text is UTF-8 beyond ASCII, and the font takes one byte a cell (20h to 7Eh; bit 7 bars it): ");
    // Keeps the message short: of five characters, three are described and "2 more" ends the list.
    const std::size_t shown = std::min<std::size_t>(parts.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) out.append(i ? "; " : "").append(parts[i]);
    if (parts.size() > shown) out.append("; and ").append(std::to_string(parts.size() - shown)).append(" more");
    return out;
}

std::string bitmapWarning(const ScriptCall& c) {
    const std::size_t given = bytesGiven(c.args[0]);
    const unsigned orient = c.args[7].value & 0xFF;
    std::size_t rows = positive(c.args[1]), perRow = positive(c.args[2]);
    std::string what = std::to_string(rows) + " rows of " + std::to_string(perRow) + " bytes";
    // With a nonzero orient the size comes from arguments 5 and 6, the highest column and row,
    // hence the + 1. Values 15 and 9 mean 16 x 10 pixels: 15 / 8 + 1 = 2 bytes a row, 20 bytes in
    // all.
    if (orient != 0) {
        rows = std::size_t(std::max(0, asInt(c.args[6]) + 1));
        perRow = positive(c.args[5]) / 8 + 1;
        what = "its source of " + std::to_string(positive(c.args[5]) + 1) + " x " + std::to_string(rows) +
               " pixels, " + std::to_string(rows) + " rows of " + std::to_string(perRow) + " bytes";
    }
    // Capped at 64 KB, the size of a segment: 300 rows of 300 bytes count as 65536, not 90000.
    const std::size_t needed = std::min<std::size_t>(rows * perRow, 0x10000);
    if (given >= needed) return "";
    return "PutBitmap reads " + std::to_string(needed) + " bytes (" + what + ") where " + std::to_string(given) +
           (given == 1 ? " is" : " are") + " given; the rest comes from the host memory beyond them";
}

std::string pointListWarning(const ScriptCall& c) {
    const int count = asInt(c.args[0]);
    const std::vector<std::uint16_t> words = c.args[1].form == ScriptArg::Form::Words ? c.args[1].words
                                                                                       : std::vector<std::uint16_t>{};
    // A record is two words, x and y; a partial one at the end is not counted, so 10 bytes make 2
    // records.
    std::size_t records = bytesGiven(c.args[1]) / 4;
    // A 0 0 record after the base point ends the list early.
    for (std::size_t r = 1; r < words.size() / 2 && int(r) < count; ++r)
        if (words[2 * r] == 0 && words[2 * r + 1] == 0) return "";
    // A count of 5 with three records given warns, unless record 1 or 2 is 0 0; counts of 1 or
    // less, negative ones included, stay silent.
    if (count <= int(records) || count <= 1) return "";
    return "PointList promises " + std::to_string(count) + " records but gives " + std::to_string(records) +
           ", and no 0 0 record ends it before; the driver reads the rest from the host memory beyond them";
}

std::string windowWarning(const ScriptCall& c) {
    std::string axes;
    for (int axis = 0; axis < 2; ++axis) {
        // The arguments run xMin, yMin, xMax, yMax, so an axis's maximum lies two after its
        // minimum. Equal corners are accepted; 100, 0, 50, 80 reports only x.
        const int lo = asInt(c.args[axis]), hi = asInt(c.args[axis + 2]);
        if (lo <= hi) continue;
        const char* n = axis == 0 ? "x" : "y";
        axes.append(axes.empty() ? "" : ", ").append(n).append("Min ").append(std::to_string(lo)).append(" > ");
        axes.append(n).append("Max ").append(std::to_string(hi));
    }
    if (axes.empty()) return "";
    return "SetWindow's corners are reversed (" + axes +
           "): such a window holds no point, so figures are clipped away but for lines along a reversed axis "
           "that reach across it; give the minimum corner first";
}

}  // namespace

// The slot indexes kEntries and the checks index the arguments without testing either, so the call
// must already have been checked against the entry table, as parseLine does.
std::vector<std::string> ScriptWarnings::before(const ScriptCall& c) {
    std::vector<std::string> out;
    const EntryInfo& e = kEntries[c.slot];
    auto add = [&out](std::string w) {
        if (!w.empty()) out.push_back(std::move(w));
    };
    if (c.slot == kPutBitmapSlot) add(bitmapWarning(c));
    if (c.slot == kPointListSlot) add(pointListWarning(c));
    if (c.slot == kSetWindowSlot) add(windowWarning(c));
    for (std::size_t i = 0; i < c.args.size() && i < e.argc; ++i)
        if ((e.args[i] == Arg::Text || e.args[i] == Arg::TextZ) && c.args[i].form == ScriptArg::Form::String) {
            std::string text = c.args[i].text;
            // Without a NUL, find gives npos and substr keeps the whole text.
            if (e.args[i] == Arg::TextZ) text = text.substr(0, text.find('\0'));  // the terminator ends it
            add(textWarning(e.name, text));
        }
    if (failedOpenLine_ && e.screen != Screen::Untouched) {
        add(std::string(e.name) + " draws, but the " + std::string(kEntries[failedOpenSlot_].name) + " of line " +
            std::to_string(failedOpenLine_) + " failed with error byte " + std::to_string(failedOpenError_) +
            "; the script goes on as if it had opened");
        failedOpenLine_ = 0;  // said once
    }
    return out;
}

// Call it once the call has run, with a nonzero line, since 0 would read as no failure.
void ScriptWarnings::after(const ScriptCall& c, unsigned line, const std::vector<OutValue>& outs) {
    // Either closing call drops the pending failure, whichever open it came from.
    if (c.slot == kCloseDisplaySlot || c.slot == kFreeTablesSlot) failedOpenLine_ = 0;
    if ((c.slot != kOpenDisplaySlot && c.slot != kAllocTablesSlot) || outs.size() < 2) return;
    // The error byte is the low half of the second out cell's first word.
    const unsigned error = outs[1].words[0] & 0xFF;
    // One failure is held at a time: a later open replaces it, and a successful one clears it even
    // if the other kind of open had failed.
    failedOpenLine_ = error ? line : 0;
    failedOpenError_ = error;
    failedOpenSlot_ = c.slot;
}

}  // namespace host
