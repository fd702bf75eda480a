// What the host knows of each of the 52 entries: its name, the kinds of its
// arguments in push order, how its result comes back, and the bytes it pops.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

struct EntryInfo {
    std::string_view name;
    Result result;
    std::uint8_t argc;
    std::array<Arg, 9> args;

    // Bytes the entry removes: two per word, four per far pointer.
    unsigned pops() const;
    static bool isPointer(Arg a) { return a != Arg::Word; }
};

inline constexpr unsigned kEntryCount = 52;

// Slot order, as the entry table lays them out.
extern const std::array<EntryInfo, kEntryCount> kEntries;

std::optional<unsigned> findEntry(std::string_view name);

}  // namespace host
