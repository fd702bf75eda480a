/*
 * Works on the simulated adapter's memory directly rather than through drawing calls. The pixel
 * helpers and the comparison share displayRow for their byte offsets and take plain vectors, such
 * as displayMemory returns, so editing one leaves the screen as it was. A test can thus fill the
 * screen, copy it, edit the copy and compare.
 */
#include "tests/support/screen.h"

#include <algorithm>

namespace testing_support {

PixelSet litPixels(const host::Host& h) {
    PixelSet set;
    const sim::Adapter& a = const_cast<host::Host&>(h).pc().adapter();
    const std::uint8_t* vram = a.vram();
    for (int y = 0; y < 696; ++y) {
        // The same arithmetic as displayRow; the two must stay equal.
        unsigned row = 0x8000 * (y & 1) + 90 * (y >> 2) + ((y & 2) ? 0x10000 : 0);
        for (int b = 0; b < 90; ++b) {
            std::uint8_t v = vram[row + b];
            for (int bit = 0; v && bit < 8; ++bit)
                if (v & (0x80 >> bit)) set.insert({b * 8 + bit, y});
        }
    }
    return set;
}

void clearScreen(host::Host& h) {
    std::uint8_t* v = h.pc().adapter().vram();
    std::fill(v, v + sim::Adapter::kDisplayBytes, 0);
}

std::vector<std::uint8_t> displayMemory(host::Host& h) {
    const std::uint8_t* v = h.pc().adapter().vram();
    return {v, v + sim::Adapter::kDisplayBytes};
}

// Row 7 starts at 0x8000 + 90 * 1 + 0x10000 = 0x1805A.
unsigned displayRow(int y) { return 0x8000 * (y & 1) + 90 * (y >> 2) + ((y & 2) ? 0x10000 : 0); }

bool pixelOf(const std::vector<std::uint8_t>& memory, int x, int y) {
    return memory[displayRow(y) + x / 8] & (0x80 >> (x % 8));
}

void setPixelOf(std::vector<std::uint8_t>& memory, int x, int y, bool on) {
    std::uint8_t& b = memory[displayRow(y) + x / 8];
    const std::uint8_t bit = std::uint8_t(0x80 >> (x % 8));
    b = on ? std::uint8_t(b | bit) : std::uint8_t(b & ~bit);
}

std::string memoryDifference(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
    if (got.size() != want.size()) return "sizes differ";
    std::size_t first = got.size(), count = 0;
    // count++ runs only for differing bytes, so first is set once while the count goes on.
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && count++ == 0) first = i;
    if (count == 0) return {};
    std::string where = "offset " + std::to_string(first);
    for (int y = 0; y < 696; ++y) {
        const unsigned row = displayRow(y);
        // An offset from 15660 up within a 32 KB quarter lies in no row, so the text stays a plain
        // offset.
        if (first < row || first >= row + 90) continue;
        const int x0 = int(first - row) * 8;
        int x = x0;
        while (((got[first] ^ want[first]) & (0x80 >> (x - x0))) == 0) ++x;
        where = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return std::to_string(count) + " bytes differ, the first at " + where;
}

std::string displayMismatch(host::Host& h, const std::vector<std::uint8_t>& want) {
    return memoryDifference(displayMemory(h), want);
}

void noiseScreen(host::Host& h, unsigned seed) {
    std::uint8_t* v = h.pc().adapter().vram();
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < sim::Adapter::kDisplayBytes; ++i) {
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after few steps.
        state = state * 1103515245u + 12345u;
        v[i] = std::uint8_t(state >> 16);
    }
}

}  // namespace testing_support
