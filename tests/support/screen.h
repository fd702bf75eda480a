// Reading the screen back in tests.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "host/host.h"

namespace testing_support {

using Pixel = std::pair<int, int>;  // device (x, y)
using PixelSet = std::set<Pixel>;

// Every lit pixel of the screen.
PixelSet litPixels(const host::Host& h);

// Clears all display memory, as a fresh screen.
void clearScreen(host::Host& h);

// A copy of all 128 KB of display memory.
std::vector<std::uint8_t> displayMemory(host::Host& h);

}  // namespace testing_support
