// The DOS image's side of the core: the one driver record, the far entries'
// stubs and table, and the texts at their fixed places in the image.
#include "driver/entry_slots.h"
#include "driver/load_entry.h"
#include "core/texts.h"

namespace {

// The whole driver state, stored in the image with its initial values.
constinit gm::Driver driver{};

template <unsigned N>
struct Text {
    char chars[N];
};
// The first N characters of a text, as an array of its own.
template <unsigned N, unsigned M>
constexpr Text<N> copyText(const char (&s)[M]) {
    static_assert(N <= M);
    Text<N> t{};
    for (unsigned i = 0; i < N; ++i) t.chars[i] = s[i];
    return t;
}
template <unsigned M>
constexpr Text<M> copyText(const char (&s)[M]) {
    return copyText<M, M>(s);
}

}  // namespace

extern "C" {

// noticeText sits at offset 7, right after the jump and the far pointer;
// its "$" ends the DOS print string, so the zero after it is not needed.
[[gnu::section(".image_notice"), gnu::used]] extern constinit const Text<sizeof gm::noticeText - 1>
    gm_notice_text = copyText<sizeof gm::noticeText - 1>(gm::noticeText);

extern char __image_end[];

// The argument words of the current call as they lay on the caller's
// stack, copied by the entry path: as many as the longest argument list.
[[gnu::used]] gm::u16 gm_arg_words[9];

}  // extern "C"

namespace {

// The slots with a result in AL, AX or DX:AX; the others may leave any
// value there.
constexpr bool hasResult(gm::u8 slot) { return slot == 0 || slot == 2 || slot == 4 || slot == 7 || slot == 9 || slot == 10; }

// Slot k's routine as the entry path calls it. A slot without a result
// returns nothing, so that no code sets the table routine's 0 in EAX.
template <gm::u8 K>
auto slotRoutine() {
    if constexpr (hasResult(K)) return gm::EntrySlots[K].run(driver, gm_arg_words);
    else gm::EntrySlots[K].run(driver, gm_arg_words);
}
gm::u32 loadRoutine() { return gm::LoadEntry(driver, {gm_arg_words[0], gm_arg_words[1]}); }

// The argument words a slot's routine reads: all it removes, but for
// NullEntry, which reads none of its three.
constexpr gm::u8 kNullSlot = 18;
constexpr gm::u8 copiedWords(gm::u8 slot) { return slot == kNullSlot ? 0 : gm::EntrySlots[slot].pops / 2; }

// Slot k's far entry: the common path (dos/entry_thunks.S) with what it needs
// to know of the slot behind the call, the far return that removes the
// slot's argument bytes first.
#define GM_ENTRY_STUB(pops, copied, routine)        \
    asm volatile("callw gm_enter\n\t"              \
                 "lretw %0\n\t"                    \
                 ".word gm_copy_%c1\n\t"           \
                 ".word %c2"                        \
                 :                                  \
                 : "i"(pops), "i"(copied), "i"(routine))

template <gm::u8 K>
[[gnu::naked]] void entryStub() {
    GM_ENTRY_STUB(gm::EntrySlots[K].pops, copiedWords(K), &slotRoutine<K>);
}

// The table's word for each slot; slot 48 is slot 46's routine.
template <gm::u8 K>
constexpr void (*stubOf)() = &entryStub<K == 48 ? 46 : K>;

}  // namespace

extern "C" {

// LoadEntry, reached by the near jump at offset 0.
[[gnu::naked]] void load_entry() { GM_ENTRY_STUB(4, 2, &loadRoutine); }

// The entry table: 52 offsets in the code segment, 13 words a statement.
#define GM_TABLE_WORDS(k)                                                                                  \
    asm volatile(".word %c0, %c1, %c2, %c3, %c4, %c5, %c6, %c7, %c8, %c9, %c10, %c11, %c12"               \
                 :                                                                                         \
                 : "i"(stubOf<k>), "i"(stubOf<k + 1>), "i"(stubOf<k + 2>), "i"(stubOf<k + 3>),             \
                   "i"(stubOf<k + 4>), "i"(stubOf<k + 5>), "i"(stubOf<k + 6>), "i"(stubOf<k + 7>),         \
                   "i"(stubOf<k + 8>), "i"(stubOf<k + 9>), "i"(stubOf<k + 10>), "i"(stubOf<k + 11>),       \
                   "i"(stubOf<k + 12>))
static_assert(gm::kEntryCount == 4 * 13);
[[gnu::naked]] void gm_entry_table() {
    GM_TABLE_WORDS(0);
    GM_TABLE_WORDS(13);
    GM_TABLE_WORDS(26);
    GM_TABLE_WORDS(39);
}

// What the compiler may call for block copies and fills.
void* memset(void* dst, int value, unsigned long n) {
    auto* d = static_cast<unsigned char*>(dst);
    while (n--) *d++ = static_cast<unsigned char>(value);
    return dst;
}
void* memcpy(void* dst, const void* src, unsigned long n) {
    auto* d = static_cast<unsigned char*>(dst);
    auto* s = static_cast<const unsigned char*>(src);
    while (n--) *d++ = *s++;
    return dst;
}
void* memmove(void* dst, const void* src, unsigned long n) {
    auto* d = static_cast<unsigned char*>(dst);
    auto* s = static_cast<const unsigned char*>(src);
    if (d < s) {
        while (n--) *d++ = *s++;
    } else {
        while (n--) d[n] = s[n];
    }
    return dst;
}

}  // extern "C"

namespace gm {

u16 Platform::imageParagraphs() { return u16((reinterpret_cast<u32>(__image_end) + 15) >> 4); }
u16 Platform::entryTableOffset() { return u16(reinterpret_cast<u32>(&gm_entry_table)); }

}  // namespace gm
