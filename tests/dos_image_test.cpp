// The DOS image as a file: its MZ header, its relocations and the start of
// its load module; and the slot table its entry stubs are made from.
#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "driver/entry_slots.h"
#include "host/backend.h"
#include "host/entries.h"

namespace {

// Checks the built DOS image in two ways: the raw file against its MZ header, and the load module
// with its relocation list as the DOS backend presents them. A file that cannot be opened reads as
// empty, which the size check in the first test reports.
std::vector<std::uint8_t> imageFile() {
    std::ifstream in(GM_DOS_IMAGE_DEFAULT, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Little-endian, and without a bounds check: at + 1 must lie inside b.
unsigned word(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

TEST(DosImage, HeaderStartsAtTheLoadModulesFirstByte) {
    auto file = imageFile();
    ASSERT_GE(file.size(), 0x40u) << GM_DOS_IMAGE_DEFAULT << " is missing: the build makes it";
    EXPECT_EQ(file[0], 'M');
    EXPECT_EQ(file[1], 'Z');
    EXPECT_EQ(word(file, 0x14), 0u) << "IP";
    EXPECT_EQ(word(file, 0x16), 0u) << "CS";
    const unsigned pages = word(file, 0x04), last = word(file, 0x02);
    // The header counts 512-byte pages and the bytes used in the last one, where 0 means a full
    // page: 3 pages with last = 100 make 1124 bytes, with last = 0 they make 1536.
    EXPECT_EQ((pages - 1) * 512 + (last ? last : 512), file.size()) << "the header gives the file's size";
}

TEST(DosImage, RelocatesTheIdentPointersSegmentWord) {
    std::string why;
    auto backend = host::makeDosBackend(why);
    ASSERT_TRUE(backend) << why;
    const host::DriverImage& image = backend->image();
    const auto& m = image.module;
    ASSERT_GE(m.size(), 16u);
    // The ident pointer's segment word, and the entry path's own.
    EXPECT_NE(std::find(image.relocations.begin(), image.relocations.end(), 5), image.relocations.end());
    // Loading adds the load segment to each listed word, so a stored 0 becomes the image's own
    // segment.
    for (host::u16 at : image.relocations) EXPECT_EQ(word(m, at), 0u) << "relocated word at " << at;
    EXPECT_EQ(m[0], 0xE9) << "near jump to the load entry";
    // The displacement counts from the end of the three-byte jump.
    const unsigned target = 3 + word(m, 1);
    EXPECT_LT(target, m.size());
    EXPECT_EQ(word(m, 5), 0u) << "segment word before relocation: the image's own segment";
    const unsigned ident = word(m, 3);
    ASSERT_LT(ident, m.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m[ident])),
              "Tecmar Graphics Master 720x696 monochrome (interlaced)");
    std::string notice(reinterpret_cast<const char*>(&m[7]), 80);
    const auto end = notice.find('$');
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(notice.substr(end - 2, 3), "\r\n$");
    // The first line feed is also the one right before the '$', so no earlier line break exists.
    EXPECT_EQ(notice.find('\n'), end - 1) << "one line";
}

// The slot table against the host's own description of each entry: the
// bytes the entry removes, and whether it returns a value. The image's stub
// of a slot the table marks without a result returns nothing, so that AX
// and DX hold whatever the routine left there.
TEST(DosImage, SlotTableAgreesWithTheEntriesResultsAndArguments) {
    for (unsigned slot = 0; slot < gm::kEntryCount; ++slot) {
        const host::EntryInfo& e = host::kEntries[slot];
        EXPECT_EQ(gm::EntrySlots[slot].result, e.result != host::Result::None) << "slot " << slot << " " << e.name;
        EXPECT_EQ(gm::EntrySlots[slot].pops, e.pops()) << "slot " << slot << " " << e.name;
    }
}

}  // namespace
