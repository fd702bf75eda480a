// The screen as a picture (PBM and PNG), the display memory as raw bytes, and
// a reader of binary PBM files for comparing against golden images.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/files.h"
#include "sim/adapter.h"

namespace host {

inline constexpr unsigned kScreenWidth = 720;
inline constexpr unsigned kScreenHeight = 696;

// A monochrome picture, one byte per pixel in row order: 1 lit (black), 0 not.
struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> bits;

    bool at(unsigned x, unsigned y) const { return bits[std::size_t(y) * width + x] != 0; }
    bool operator==(const Picture&) const = default;
};

// Device rows 0..695, columns 0..719 of the adapter's screen.
Picture screenPicture(const sim::Adapter& adapter);

// Binary PBM (P4): a lit pixel is a 1 bit, black.
std::string encodePbm(const Picture& picture);
// Reads a P4 file's bytes; throws FileError when they are not one.
Picture decodePbm(std::string_view data);
Picture readPbm(const std::string& path);

// PNG, 1-bit grey: a lit pixel black on white (host/png.cpp). Throws
// FileError on failure, and in a build without libpng (GMDRV_PNG=OFF).
std::string encodePng(const Picture& picture);

// All of display memory, bank 0 then bank 1.
std::string vramBytes(const sim::Adapter& adapter);

}  // namespace host
