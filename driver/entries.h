// The 52 entries as the calling convention reaches them: each slot's routine
// takes the argument words from the caller's stack and the slot says how many
// bytes the entry removes.
#pragma once

#include "core/state.h"

namespace gm {

inline constexpr u8 kEntryCount = 52;

// The argument words as they lie on the stack: words[0] is the one pushed
// last. A routine returns DX:AX; entries without a result return 0.
using EntryRoutine = u32 (*)(Driver& d, const u16* words);

struct EntrySlot {
    EntryRoutine run;
    u8 pops;              // bytes of arguments the entry removes
    bool result = false;  // returns a value in AL, AX or DX:AX; the others may leave any there
};

// The table itself is driver/entry_slots.h.

// Runs one slot; a slot number out of range does nothing.
u32 CallEntry(Driver& d, u8 slot, const u16* words);

}  // namespace gm
