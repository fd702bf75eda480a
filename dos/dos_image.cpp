// The DOS image's side of the core: the one driver record, the call from
// the entry thunks, and the texts at their fixed places in the image.
#include "driver/entries.h"
#include "driver/load_entry.h"
#include "core/texts.h"

namespace {

// The whole driver state, stored in the image with its initial values.
constinit gm::Driver driver{};

constexpr gm::u8 kLoadSlot = gm::kEntryCount;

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

// Where the thunks copy the argument words of the current call: as many as
// the longest argument list has.
[[gnu::used]] gm::u16 gm_arg_words[9];
// The bytes of arguments the current call removes, for the thunks.
[[gnu::used]] gm::u16 gm_call_pops;

extern const gm::u16 gm_entry_table[];
extern char __image_end[];

// Called by the entry thunks once the argument words are in gm_arg_words.
gm::u32 gm_dos_dispatch(gm::u32 slot) {
    const gm::u16* words = gm_arg_words;
    if (slot == kLoadSlot) {
        gm_call_pops = 4;
        return gm::LoadEntry(driver, {words[0], words[1]});
    }
    gm_call_pops = gm::EntryPops(gm::u8(slot));
    return gm::CallEntry(driver, gm::u8(slot), words);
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
u16 Platform::entryTableOffset() { return u16(reinterpret_cast<u32>(gm_entry_table)); }

}  // namespace gm
