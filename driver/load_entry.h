// The load handshake: the host passes a LoadBlock and learns the entry table.
#pragma once

#include "core/state.h"

namespace gm {

// LoadBlock fields, as offsets into the host's record.
inline constexpr u16 kLoadInterface = 0;    // written: interfaceCode
inline constexpr u16 kLoadTableOffset = 2;  // written: entry table offset
inline constexpr u16 kLoadTableSegment = 4; // written: entry table segment
inline constexpr u16 kLoadMagic = 6;        // read: hostMagic
inline constexpr u16 kLoadDevice = 8;       // written for the two magic values

inline constexpr u16 kInterfaceCode = 13;
inline constexpr u16 kDeviceCode = 2;
inline constexpr u16 kMagicSilent = 0xA55A;
inline constexpr u16 kMagicAnnounce = 0xA55B;
inline constexpr u16 kNoticeOffset = 7;

// Returns the paragraphs the driver occupies from its load address.
u16 LoadEntry(Driver& d, FarPtr loadBlock);

}  // namespace gm
