// The texts the driver carries in its image.
#pragma once

namespace gm {

inline constexpr char identText[] = "Tecmar Graphics Master 720x696 monochrome (interlaced)";
// Printed through DOS at load: one line, ending in CR LF and the "$" that
// ends a DOS print string.
inline constexpr char noticeText[] = "gmdrv display driver for the 720x696 monochrome adapter\r\n$";

}  // namespace gm
