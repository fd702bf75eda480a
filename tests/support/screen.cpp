#include "tests/support/screen.h"

#include <algorithm>

namespace testing_support {

PixelSet litPixels(const host::Host& h) {
    PixelSet set;
    const sim::Adapter& a = const_cast<host::Host&>(h).pc().adapter();
    const std::uint8_t* vram = a.vram();
    for (int y = 0; y < 696; ++y) {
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

}  // namespace testing_support
