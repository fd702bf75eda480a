/*
 * Allocates page-aligned memory, latches writes to the ports other than the bank register's,
 * copies one adapter's state onto another and decodes single pixels from the interleaved display
 * memory. Pixel reads span both banks, whichever the window shows.
 */
#include "sim/adapter.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace sim {

namespace {
constexpr std::size_t kPage = 4096;
}  // namespace

void PageFree::operator()(std::uint8_t* p) const { std::free(p); }

PageMemory allocatePages(std::size_t bytes) {
    // aligned_alloc wants a multiple of the alignment: 4097 bytes round up to 8192.
    const std::size_t rounded = (bytes + kPage - 1) / kPage * kPage;
    auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(kPage, rounded));
    if (!p) throw std::bad_alloc();
    std::memset(p, 0, rounded);
    return PageMemory(p);
}

bool Adapter::otherPortOut(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case kCrtIndex: crtIndex_ = value; return false;
    case kCrtData: crtc_[crtIndex_ & 31] = value; return false;
    case kMode: mode_ = value; return false;
    case kControl: control_ = value; return false;
    default: return false;
    }
}

void Adapter::copyFrom(const Adapter& other) {
    std::memcpy(vram_.get(), other.vram_.get(), kDisplayBytes);
    // window_ points into its own adapter's memory, so only the offset carries over.
    window_ = vram_.get() + (other.window_ - other.vram_.get());
    crtc_ = other.crtc_;
    crtIndex_ = other.crtIndex_;
    mode_ = other.mode_;
    control_ = other.control_;
    bank_ = other.bank_;
}

bool Adapter::pixel(unsigned x, unsigned y) const {
    if (x >= 720 || y >= 708) return false;
    // Device (10, 7) lies in the upper bank at 8000h + 90 + 1 = 805Bh, bit 5.
    unsigned offset = 0x8000 * (y & 1) + 90 * (y >> 2) + (x >> 3);
    unsigned bank = (y & 2) ? 0x10000 : 0;
    return (vram_[bank + offset] >> (7 - (x & 7))) & 1;
}

}  // namespace sim
