// The fixed scenes of the benchmark table: each a list of entry calls made
// once from a fixed seed, drawn on a 720 x 696 screen with the world window
// on the device (world coordinates are device pixels) in OR mode. The same
// list is run through the host on either back end and, in cairo_scenes.cpp,
// as the equivalent cairo drawing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace scenes {

inline constexpr int kWidth = 720;
inline constexpr int kHeight = 696;
inline constexpr int kRowBytes = 90;

enum class Op : std::uint8_t {
    FillRect,     // a: x1, y1, x2, y2
    ClearRect,    // a: x1, y1, x2, y2
    Line,         // a: x1, y1, x2, y2
    FilledCircle, // a: x, y, radius
    WideLine,     // a: x1, y1, x2, y2, width (odd); filled, no round ends
    Text,         // a: text index, x, y (bottom-left of the first cell)
    StrokeText,   // a: text index, x, y (start of the baseline), size
    Bitmap,       // a: x, y (top-left corner), orientation 0 to 7
    Cursor,       // a: x, y (the arrow's point)
};

struct Call {
    Op op;
    std::array<std::int16_t, 5> a{};
};

// A source bitmap: rows of width / 8 bytes, top row first, bit 7 leftmost.
struct SourceBitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
    int bytesPerRow() const { return width / 8; }
    bool bit(int x, int y) const { return (bytes[std::size_t(y * bytesPerRow() + x / 8)] >> (7 - x % 8)) & 1; }
};

struct Scene {
    std::string name;
    std::string what;  // one line for the table
    std::vector<std::string> texts;
    SourceBitmap bitmap;
    std::vector<Call> calls;
    // The scenes that only write whole bytes across the screen (the
    // full-screen fill and clear) have a memory reference: the byte they
    // write to every byte of every row.
    bool fillsScreenBytes = false;
    std::uint8_t fillByte = 0;
};

// The scenes, in the order of the table; made once.
const std::vector<Scene>& all();

// The display open, the world window on the device, OR mode.
std::unique_ptr<host::Host> openHost(std::unique_ptr<host::Backend> backend);

// A scene set up in one host: its strings and bitmap placed in host memory.
// run() makes every call of the scene once, through the host's entries.
class HostScene {
public:
    HostScene(host::Host& h, const Scene& scene);
    void run();

private:
    host::Host& h_;
    const Scene& scene_;
    std::vector<host::Far> texts_;
    host::Far bitmap_;
    int curX_ = 0, curY_ = 0;  // the driver's current position, for PutBitmap's displacement
};

// The byte offset in 128 KB of display memory of the first byte of row y:
// bank 1 for rows with bit 1 set, the window's upper half for odd rows.
constexpr std::size_t rowAddress(int y) {
    return std::size_t((y & 2) ? 0x10000 : 0) + std::size_t(0x8000 * (y & 1) + kRowBytes * (y >> 2));
}

// The memory limit of a byte-filling scene: the same bytes written by
// memset, 90 a row at each row's address in display memory.
void memsetRows(std::uint8_t* displayMemory, std::uint8_t value);

}  // namespace scenes
