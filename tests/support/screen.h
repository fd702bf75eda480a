// Reading the screen back in tests.
#pragma once

#include <set>
#include <string>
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

// Where display memory holds device row y: bank 1 for y & 2, the odd half of
// the window for y & 1, 90 bytes per row of a quarter.
unsigned displayRow(int y);

// Pixel (x, y) of a copy of display memory: read, and set to a value.
bool pixelOf(const std::vector<std::uint8_t>& memory, int x, int y);
void setPixelOf(std::vector<std::uint8_t>& memory, int x, int y, bool on);

// Empty when two copies of display memory are equal; else where they first
// differ (a pixel, or an offset outside the screen's rows) and how many
// bytes differ.
std::string memoryDifference(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want);

// The same for the display memory of h as it is now.
std::string displayMismatch(host::Host& h, const std::vector<std::uint8_t>& want);

// Fills all display memory with bytes of a fixed pseudo-random pattern, so
// that both kept and changed pixels of either value show.
void noiseScreen(host::Host& h, unsigned seed = 1);

}  // namespace testing_support
