// The line a call prints on standard output: the entry name, its result
// registers and its out cells, all unsigned decimal.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "host/host.h"

namespace host {

// What a call left in one out cell: 1, 2 or 6 bytes, as bytes or words.
struct OutValue {
    u16 size = 0;
    std::array<u16, 3> words{};  // size 1: the byte; size 2: the word; size 6: three words
};

OutValue readCell(const Host& host, const Cell& cell);

// "Name ax=N", "Name dx=N ax=N", then " outK=..." per out cell; empty when
// the entry returns nothing and has no out cells.
std::string resultLine(unsigned slot, const CallResult& result, std::span<const OutValue> outs);

// "LoadEntry ax=N interface=N table=SEG:OFF device=N".
std::string loadLine(const LoadInfo& info);

}  // namespace host
