/*
 * Turns the outcome of a driver call into one line of text: readCell fetches what the call left in
 * an out cell, resultLine joins those values to the registers that the slot's entry declares, and
 * loadLine does the like for a load.
 */
#include "host/result_line.h"

namespace host {

namespace {
// line += label + number, without the temporary strings of operator+.
void append(std::string& line, const char* label, unsigned number) {
    line += label;
    line += std::to_string(number);
}
}  // namespace

OutValue readCell(const Host& host, const Cell& cell) {
    OutValue v{cell.size, {}};
    if (cell.size == 1) {
        v.words[0] = host.peek8(cell.at);
        return v;
    }
    // Size 2 gives one word and size 6 gives three; the second condition keeps a larger size from
    // writing past the array.
    for (unsigned i = 0; i < cell.size / 2 && i < v.words.size(); ++i)
        v.words[i] = host.peek16(Far{cell.at.seg, u16(cell.at.off + 2 * i)});
    return v;
}

std::string resultLine(unsigned slot, const CallResult& result, std::span<const OutValue> outs) {
    const EntryInfo& entry = kEntries[slot];
    if (entry.result == Result::None && outs.empty()) return {};
    std::string line(entry.name);
    switch (entry.result) {
    case Result::None: break;
    // AH is masked off: an AX of 0x1205 prints as 5.
    case Result::Al: append(line, " ax=", result.ax & 0xFF); break;
    case Result::Ax: append(line, " ax=", result.ax); break;
    case Result::DxAx:
        append(line, " dx=", result.dx);
        append(line, " ax=", result.ax);
        break;
    }
    for (std::size_t k = 0; k < outs.size(); ++k) {
        append(line, " out", unsigned(k + 1));
        line += '=';
        // Sizes 1 and 2 both fill words[0] alone, so only size 6 prints a list, such as
        // "out1=3,0,7".
        const unsigned count = outs[k].size == 6 ? 3 : 1;
        for (unsigned i = 0; i < count; ++i) append(line, i ? "," : "", outs[k].words[i]);
    }
    return line;
}

std::string loadLine(const LoadInfo& info) {
    return "LoadEntry ax=" + std::to_string(info.ax) +
           " interface=" + std::to_string(info.interfaceCode) +
           " table=" + std::to_string(info.table.seg) + ":" + std::to_string(info.table.off) +
           " device=" + std::to_string(info.device);
}

}  // namespace host
