// A fuzz input decoded: how the machine is set up, then a sequence of steps,
// each an entry call with its argument words and host buffers, or a host
// action on DOS memory. decode() accepts any bytes and always gives the same
// program for the same bytes; encode() writes a program back in the same
// format, so that call scripts become seed inputs. docs/fuzzing.md describes
// the format.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/entries.h"

namespace fuzz {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// A host buffer handed over by a far pointer: its bytes, and the offset part
// of the pointer (the buffer always ends within its segment).
struct Buffer {
    std::vector<u8> bytes;
    u16 offset = 0;
    bool operator==(const Buffer&) const = default;
};

struct Step {
    enum class Kind : u8 {
        Call,        // an entry call
        TakeDos,     // the host allocates DOS memory for itself (paragraphs)
        ReleaseDos,  // the host frees what it took
    };
    Kind kind = Kind::Call;
    unsigned slot = 0;
    // One word per argument in the entry's order (0 for a pointer argument),
    std::vector<u16> words;
    // and one buffer per pointer argument, in the same order.
    std::vector<Buffer> buffers;
    u16 paragraphs = 0;  // TakeDos
    bool operator==(const Step&) const = default;
};

// What the host is made with; a host with the same setup can be reused.
// An input chooses among eight amounts of free DOS memory, four BIOS modes
// and pages, and four load magics; encode() takes the nearest.
struct Setup {
    std::optional<u16> dosFree;
    u8 biosMode = 7;
    u8 biosPage = 0;
    u16 magic = 0xA55A;
    bool operator==(const Setup&) const = default;
    bool operator<(const Setup& o) const;
};

struct Program {
    Setup setup;
    std::vector<Step> steps;
    bool operator==(const Program&) const = default;
};

// Steps beyond this many are ignored, so that no input runs for long.
inline constexpr std::size_t kMaxSteps = 400;
// The largest buffer a pointer argument gets.
inline constexpr std::size_t kMaxBuffer = 0xF000;

Program decode(std::span<const u8> input);
std::vector<u8> encode(const Program& program);

// A call script (the gmhost format) as a program; throws host::ScriptError
// naming the file and line of a bad line.
Program fromScript(std::string_view text, std::string_view name);

// The bytes of the result cell an argument of this kind points to (0 when
// it is not a result cell).
u16 cellSize(host::Arg kind);

// The program as readable lines, one a step, close to the call-script form.
std::string describe(const Program& program);

}  // namespace fuzz
