// The DOS image's side of the core: the one driver record, the far entries'
// stubs and table, and the texts at their fixed places in the image.
#include "driver/entry_slots.h"
#include "driver/display.h"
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

// The notice printed on a processor older than the 386.
[[gnu::used]] constinit const Text<sizeof gm::processorNotice - 1> gm_processor_notice =
    copyText<sizeof gm::processorNotice - 1>(gm::processorNotice);

// The paragraphs of the whole image with its uninitialised data (dos/image.ld).
extern char __image_paragraphs[];

// The argument words of the current call as they lay on the caller's
// stack, copied by the entry path: as many as the longest argument list.
[[gnu::used]] gm::u16 gm_arg_words[9];

}  // extern "C"

namespace {

// Slot k's routine as the entry path calls it. A slot without a result
// returns nothing, so that no code sets the table routine's 0 in EAX.
template <gm::u8 K>
auto slotRoutine() {
    if constexpr (gm::EntrySlots[K].result) return gm::EntrySlots[K].run(driver, gm_arg_words);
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

// The entries a processor older than the 386 gets: 8086 code that removes
// the slot's argument bytes and returns AX = DX = 0 (no WorkBuffer, no
// scale, nothing drawn), one stub for each number of bytes.
template <gm::u16 Pops>
[[gnu::naked]] void refusedStub() {
    asm volatile("xorw %%ax, %%ax\n\t"
                 "cwtd\n\t"
                 "lretw %0"
                 :
                 : "i"(Pops));
}
// OpenDisplay and AllocTables also write kOldProcessor through errOut, their
// last argument (the offset word right above the far return address), so
// that the host sees the display did not open; bufSegOut is left alone, as
// when no WorkBuffer can be had.
constexpr bool takesErrorByte(gm::u8 slot) { return slot == 0 || slot == 2; }
template <gm::u16 Pops>
[[gnu::naked]] void refusedOpenStub() {
    asm volatile("pushw %%bp\n\t"
                 "movw %%sp, %%bp\n\t"
                 "lesw 6(%%bp), %%bx\n\t"
                 "movb %1, %%es:(%%bx)\n\t"
                 "popw %%bp\n\t"
                 "xorw %%ax, %%ax\n\t"
                 "cwtd\n\t"
                 "lretw %0"
                 :
                 : "i"(Pops), "i"(gm::kOldProcessor));
}
template <gm::u8 K>
constexpr void (*refusedStubOf)() =
    takesErrorByte(K) ? &refusedOpenStub<gm::EntrySlots[K].pops> : &refusedStub<gm::EntrySlots[K].pops>;

}  // namespace

extern "C" {

// LoadEntry on a 386 or later.
[[gnu::naked]] void load_entry_386() { GM_ENTRY_STUB(4, 2, &loadRoutine); }

// A table of 52 offsets in the code segment, 13 words a statement, from the
// variable template that gives slot k's stub.
#define GM_TABLE_WORDS(of, k)                                                                 \
    asm volatile(".word %c0, %c1, %c2, %c3, %c4, %c5, %c6, %c7, %c8, %c9, %c10, %c11, %c12"  \
                 :                                                                            \
                 : "i"(of<k>), "i"(of<k + 1>), "i"(of<k + 2>), "i"(of<k + 3>),                \
                   "i"(of<k + 4>), "i"(of<k + 5>), "i"(of<k + 6>), "i"(of<k + 7>),            \
                   "i"(of<k + 8>), "i"(of<k + 9>), "i"(of<k + 10>), "i"(of<k + 11>),          \
                   "i"(of<k + 12>))
static_assert(gm::kEntryCount == 4 * 13);

// The entry table.
[[gnu::naked]] void gm_entry_table() {
    GM_TABLE_WORDS(stubOf, 0);
    GM_TABLE_WORDS(stubOf, 13);
    GM_TABLE_WORDS(stubOf, 26);
    GM_TABLE_WORDS(stubOf, 39);
}

// The table handed out on a processor older than the 386.
[[gnu::naked]] void gm_refused_table() {
    GM_TABLE_WORDS(refusedStubOf, 0);
    GM_TABLE_WORDS(refusedStubOf, 13);
    GM_TABLE_WORDS(refusedStubOf, 26);
    GM_TABLE_WORDS(refusedStubOf, 39);
}

// LoadEntry, reached by the near jump at offset 0. It begins with code that
// any 8086 runs, the FLAGS test: an 8086 or 8088 reads bits 12 to 15 back
// set whatever was stored, a 286 in real mode reads bits 12 to 14 back clear;
// a 386 goes on to load_entry_386. On an older processor the load goes on in
// 8086 code: LoadEntry's steps as on a 386 (the device code, the resize and
// the notice unless the load is silent, the block's fields, the paragraph
// count), then the processor notice, printed on every load, and the refused
// table in the block. Every conditional jump here stays short: the long
// form is a 386 instruction.
[[gnu::naked]] void load_entry() {
    asm volatile(
        "pushfw\n\t"
        "popw    %%bx\n\t"                       // the caller's flags
        "movw    %%bx, %%ax\n\t"
        "andb    $0x0F, %%ah\n\t"
        "pushw   %%ax\n\t"
        "popfw\n\t"
        "pushfw\n\t"
        "popw    %%ax\n\t"                       // bits 12 to 15 stored clear
        "movw    %%bx, %%dx\n\t"
        "orb     $0x70, %%dh\n\t"
        "pushw   %%dx\n\t"
        "popfw\n\t"
        "pushfw\n\t"
        "popw    %%dx\n\t"                       // bits 12 to 14 stored set
        "pushw   %%bx\n\t"
        "popfw\n\t"                              // the caller's flags again
        "andb    $0xF0, %%ah\n\t"
        "cmpb    $0xF0, %%ah\n\t"
        "je      1f\n\t"                         // an 8086 or 8088
        "testb   $0x70, %%dh\n\t"
        "jz      1f\n\t"                         // a 286
        "jmp     %c[to386]\n"
        "1:\n\t"
        "pushw   %%bp\n\t"
        "movw    %%sp, %%bp\n\t"
        "pushw   %%ds\n\t"
        "pushw   %%cs\n\t"
        "popw    %%ds\n\t"                       // DS: the driver's texts
        "lesw    6(%%bp), %%bx\n\t"              // ES:BX: the LoadBlock
        "movw    %%es:%c[magic](%%bx), %%cx\n\t"
        "cmpw    $%c[silent], %%cx\n\t"
        "je      2f\n\t"
        "cmpw    $%c[announce], %%cx\n\t"
        "jne     3f\n"
        "2:\n\t"
        "movw    $%c[device], %%es:%c[deviceAt](%%bx)\n\t"
        "cmpw    $%c[silent], %%cx\n\t"
        "je      4f\n"
        "3:\n\t"
        "pushw   %%cs\n\t"
        "popw    %%es\n\t"
        "movw    $__image_paragraphs + 1, %%bx\n\t"
        "movb    $0x4A, %%ah\n\t"                // resize the driver's block
        "int     $0x21\n\t"
        "movw    $%c[notice], %%dx\n\t"
        "movb    $0x09, %%ah\n\t"
        "int     $0x21\n"
        "4:\n\t"
        "movw    $%c[processorNotice], %%dx\n\t"
        "movb    $0x09, %%ah\n\t"
        "int     $0x21\n\t"
        "lesw    6(%%bp), %%bx\n\t"              // the LoadBlock again
        "movw    $%c[interface], %%es:%c[interfaceAt](%%bx)\n\t"
        "movw    %%cs, %%es:%c[segmentAt](%%bx)\n\t"
        "movw    $%c[table], %%es:%c[offsetAt](%%bx)\n\t"
        "movw    $__image_paragraphs + 1, %%ax\n\t"  // the whole image and one spare paragraph
        "popw    %%ds\n\t"
        "popw    %%bp\n\t"
        "lretw   $4"
        :
        : [magic] "i"(gm::kLoadMagic), [silent] "i"(gm::kMagicSilent), [announce] "i"(gm::kMagicAnnounce),
          [device] "i"(gm::kDeviceCode), [deviceAt] "i"(gm::kLoadDevice), [notice] "i"(gm::kNoticeOffset),
          [processorNotice] "i"(&gm_processor_notice), [interface] "i"(gm::kInterfaceCode),
          [interfaceAt] "i"(gm::kLoadInterface), [segmentAt] "i"(gm::kLoadTableSegment),
          [table] "i"(&gm_refused_table), [offsetAt] "i"(gm::kLoadTableOffset), [to386] "i"(&load_entry_386));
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

u16 Platform::imageParagraphs() { return u16(reinterpret_cast<u32>(__image_paragraphs)); }
u16 Platform::entryTableOffset() { return u16(reinterpret_cast<u32>(&gm_entry_table)); }

}  // namespace gm
