#include "raster/write_mode.h"

namespace gm {

namespace {
// Every combining raster reads the one mode byte, so a single store switches
// them all at once; interrupts stay off across it.
void selectMode(Driver& d, u8 clear) {
    d.io.disableInterrupts();
    d.mode.clear = clear;
    d.io.enableInterrupts();
}
}  // namespace

void XorMode(Driver& d) { selectMode(d, 0x00); }
void OrMode(Driver& d) { selectMode(d, 0xFF); }

}  // namespace gm
