#include "driver/entries.h"

#include "driver/entry_slots.h"

namespace gm {

namespace {

// Slot k's routine called by name rather than through a pointer read from
// the table.
template <u8 K = 0>
u32 callSlot(Driver& d, u8 slot, const u16* words) {
    if constexpr (K == kEntryCount) return 0;
    else return slot == K ? EntrySlots[K].run(d, words) : callSlot<K + 1>(d, slot, words);
}

}  // namespace

u32 CallEntry(Driver& d, u8 slot, const u16* words) { return callSlot(d, slot, words); }

}  // namespace gm
