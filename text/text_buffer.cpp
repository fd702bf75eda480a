#include "text/text_string.h"

namespace gm {

u8 textByte(const Driver& d, const TextString& t, u8 i) {
    if (t.buffer) return t.buffer[i];
    return d.io.farRead8({u16(t.host.off + i), t.host.seg});
}

TextString CopyToTextBuffer(Driver& d, u16 maxLen, FarPtr text) {
    // maxLen + 1 bytes are examined; 32-bit so that no maxLen wraps past the cap.
    const u32 examined = u32(maxLen) + 1;
    const u8 limit = examined > 255 ? 255 : u8(examined);
    u8 n = 0;
    for (; n < limit; ++n) {
        const u8 c = d.io.farRead8({u16(text.off + n), text.seg});
        if (c == 0) break;
        d.textBuffer[1 + n] = c;
    }
    d.textBuffer[0] = n;
    return {{0, 0}, d.textBuffer};
}

}  // namespace gm
