// The graphics adapter as the driver sees it: write-only ports and 128 KB of
// display memory, of which the A000h window shows the half the bank register
// selects (bit 40h of port 39Ah).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sim {

// Zero-filled memory aligned to 4096-byte pages, so that an emulator can map
// it page by page.
struct PageFree {
    void operator()(std::uint8_t* p) const;
};
using PageMemory = std::unique_ptr<std::uint8_t[], PageFree>;
PageMemory allocatePages(std::size_t bytes);

class Adapter {
public:
    static constexpr std::uint32_t kDisplayBytes = 0x20000;
    static constexpr std::uint16_t kCrtIndex = 0x394, kCrtData = 0x395, kMode = 0x398,
                                   kControl = 0x399, kBank = 0x39A;

    Adapter() : vram_(allocatePages(kDisplayBytes)), window_(vram_.get()) {}
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;
    // Becomes what other is: display memory, registers and the bank shown.
    void copyFrom(const Adapter& other);

    // Returns true when the write changed which bank the window shows.
    bool portOut(std::uint16_t port, std::uint8_t value) {
        if (port != kBank) return otherPortOut(port, value);
        bank_ = value;
        std::uint8_t* w = vram_.get() + ((value & 0x40) ? 0x10000 : 0);
        const bool changed = w != window_;
        window_ = w;
        return changed;
    }

    std::uint8_t* window() { return window_; }
    const std::uint8_t* window() const { return window_; }
    unsigned bank() const { return window_ == vram_.get() ? 0 : 1; }
    std::uint8_t* vram() { return vram_.get(); }
    const std::uint8_t* vram() const { return vram_.get(); }

    // Pixel of the screen at device (x, y), following the row interleave.
    bool pixel(unsigned x, unsigned y) const;

    std::uint8_t crtc(unsigned reg) const { return crtc_[reg & 31]; }
    std::uint8_t modeRegister() const { return mode_; }
    std::uint8_t controlRegister() const { return control_; }
    std::uint8_t bankRegister() const { return bank_; }

private:
    bool otherPortOut(std::uint16_t port, std::uint8_t value);

    PageMemory vram_;
    std::uint8_t* window_;
    std::array<std::uint8_t, 32> crtc_{};
    std::uint8_t crtIndex_ = 0;
    std::uint8_t mode_ = 0, control_ = 0, bank_ = 0;
};

}  // namespace sim
