// Switching the adapter between the host's text mode and 720 x 696 graphics.
#pragma once

#include "core/state.h"

namespace gm {

inline constexpr u16 kPortCrtIndex = 0x394;
inline constexpr u16 kPortCrtData = 0x395;
inline constexpr u16 kPortMode = 0x398;
inline constexpr u16 kPortControl = 0x399;

// Values of the mode register.
inline constexpr u8 kModeGraphicsOff = 0x12;
inline constexpr u8 kModeGraphicsOn = 0x1A;
inline constexpr u8 kModeTextOff = 0x01;
inline constexpr u8 kModeTextOn = 0x29;

// CRT controller registers 0 to 12, in order.
struct CrtcSetting {
    u8 value[13];
};

//                                      register    graphics  text
// 0  horizontal total                               36h       61h
// 1  horizontal displayed                           2Dh       50h
// 2  horizontal sync position                       2Dh       52h
// 3  sync width                                     08h       0Fh
// 4  vertical total                                 5Bh       19h
// 5  vertical total adjust                          01h       06h
// 6  vertical displayed                             57h       19h
// 7  vertical sync position                         57h       19h
// 8  interlace mode                                 03h       02h
// 9  maximum scan line address                      03h       0Dh
// 10 cursor start                                   20h       0Bh
// 11 cursor end                                     00h       0Ch
// 12 start address, high byte                       00h       00h
inline constexpr CrtcSetting graphicsCRTC = {
    {0x36, 0x2D, 0x2D, 0x08, 0x5B, 0x01, 0x57, 0x57, 0x03, 0x03, 0x20, 0x00, 0x00}};
inline constexpr CrtcSetting textCRTC = {
    {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x00}};

// The adapter programmed for graphics and display memory cleared, the
// display still off; DisplayOn then shows it.
void GraphicsMode(Driver& d);
void DisplayOn(Driver& d);
// Back to text, the host's BIOS mode and page restored.
void TextMode(Driver& d);

}  // namespace gm
