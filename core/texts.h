// The texts the driver carries in its image.
#pragma once

namespace gm {

inline constexpr char identText[] = "Tecmar Graphics Master 720x696 monochrome (interlaced)";
// Printed through DOS at load: one line, ending in CR LF and the "$" that
// ends a DOS print string.
inline constexpr char noticeText[] = "gmdrv display driver for the 720x696 monochrome adapter\r\n$";
// Printed at every load on a processor older than the 386, which the DOS
// image cannot run on; the same form.
inline constexpr char processorNotice[] = "gmdrv needs a 386 or later processor\r\n$";

}  // namespace gm
