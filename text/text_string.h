// The strings the text entries draw: length-prefixed, read in place in the
// host's memory or in the driver's TextBuffer, where the zero-terminated
// entries copy theirs.
#pragma once

#include "core/state.h"

namespace gm {

// Byte 0 the length n, bytes 1 to n the characters.
struct TextString {
    FarPtr host;        // where the string lies in the host's memory...
    const u8* buffer;   // ...or the TextBuffer, when not null
};

constexpr TextString hostString(FarPtr p) { return {p, nullptr}; }

// Byte i of the string; offsets wrap within the host's segment.
u8 textByte(const Driver& d, const TextString& t, u8 i);

// Copies the zero-terminated text into the TextBuffer: at most maxLen + 1
// characters, and never more than 255, up to the first zero. Only the length
// byte and the characters copied are written.
TextString CopyToTextBuffer(Driver& d, u16 maxLen, FarPtr text);

}  // namespace gm
