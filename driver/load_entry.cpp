#include "driver/load_entry.h"

namespace gm {

namespace {
FarPtr field(FarPtr block, u16 offset) { return {u16(block.off + offset), block.seg}; }
// Out of line for the image's size: the four fields share one far write.
[[gnu::noinline]] void put(Driver& d, FarPtr block, u16 offset, u16 value) {
    d.io.farWrite16(field(block, offset), value);
}
}  // namespace

u16 LoadEntry(Driver& d, FarPtr block) {
    const u16 magic = d.io.farRead16(field(block, kLoadMagic));
    if (magic == kMagicSilent || magic == kMagicAnnounce)
        put(d, block, kLoadDevice, kDeviceCode);
    // The whole image with its uninitialised data, and one spare paragraph.
    const u16 paras = u16(d.io.imageParagraphs() + 1);
    const u16 self = d.io.loadSegment();
    if (magic != kMagicSilent) {
        d.io.dosResize(self, paras);
        d.io.dosPrint({kNoticeOffset, self});
    }
    put(d, block, kLoadInterface, kInterfaceCode);
    put(d, block, kLoadTableSegment, self);
    put(d, block, kLoadTableOffset, d.io.entryTableOffset());
    return paras;
}

}  // namespace gm
