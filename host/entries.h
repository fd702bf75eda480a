// What the host knows of each of the 52 entries: its name, its arguments in
// push order (their kinds, names, types and meanings), how its result comes
// back, the bytes it pops and what it does to the screen. The one table that
// the script parser, the runner, `gmhost entries` and the README's entry
// table all read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class Arg : std::uint8_t {
    Word,     // one 16-bit word
    OutByte,  // far pointer to a 1-byte result cell
    OutWord,  // far pointer to a 2-byte result cell
    OutInfo,  // far pointer to a 6-byte CaptureInfo record
    Text,     // far pointer to a length-prefixed string
    TextZ,    // far pointer to a zero-terminated string
    Data,     // far pointer to raw bytes or words (bitmaps, point lists)
};

enum class Result : std::uint8_t { None, Al, Ax, DxAx };

// What a call does to the screen.
enum class Screen : std::uint8_t {
    Untouched,  // attributes, queries, memory
    Device,     // changes pixels at device positions, without the window
    World,      // draws in world coordinates, clipped to the window
};

// Consecutive arguments that share a kind, a type and a meaning ("x1 y1").
struct Param {
    Arg kind = Arg::Word;
    std::string_view names;  // separated by single spaces
    std::string_view type;   // as a script writes it: i16, u16, u8, out u16, "string", ...
    std::string_view meaning;
};

inline constexpr unsigned kMaxArgs = 9;
inline constexpr unsigned kMaxParams = 6;

struct EntryInfo {
    std::string_view name;
    Result result = Result::None;
    std::uint8_t argc = 0;
    std::array<Arg, kMaxArgs> args{};
    std::array<std::string_view, kMaxArgs> argNames{};
    std::uint8_t paramCount = 0;
    std::array<Param, kMaxParams> params{};
    std::string_view resultText;  // what comes back, in words
    std::string_view summary;     // what the call does
    Screen screen = Screen::Untouched;

    // Bytes the entry removes: two per word, four per far pointer.
    unsigned pops() const;
    static constexpr bool isPointer(Arg a) { return a != Arg::Word; }
    // "x1 y1 x2 y2", or "" for none.
    std::string argList() const;
};

inline constexpr unsigned kEntryCount = 52;

// Slot order, as the entry table lays them out.
extern const std::array<EntryInfo, kEntryCount> kEntries;

std::optional<unsigned> findEntry(std::string_view name);
// The same, the case of the letters aside.
std::optional<unsigned> findEntryAnyCase(std::string_view name);

// The entry names nearest to a misspelt one by edit distance (case counts
// as half a letter), best first; empty when none is near.
std::vector<std::string_view> nearestEntries(std::string_view name);

// The reference listing of `gmhost entries`: every entry with its slot,
// arguments, result and bytes removed; only the named ones when names is not
// empty. As plain text, or as the Markdown table of the README.
std::string entryReference(const std::vector<unsigned>& slots = {});
std::string entryTableMarkdown();

}  // namespace host
