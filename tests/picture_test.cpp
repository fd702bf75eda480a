// Screen pictures: PBM written and read back, PNG written, PBM errors.
#include <gtest/gtest.h>

#include <string>

#include <png.h>

#include "host/picture.h"
#include "tests/support/test_dir.h"

namespace {

// Checks the picture code three ways: against bytes spelled out by hand, against its own inverse,
// and through libpng as a separate reader. pattern supplies the larger images as one byte per
// pixel, row after row, lit where 7x + 3y divides by 5, so the lit column shifts from row to row
// and a mixed-up row or bit order shows. The malformed PBM cases go through one parameterised test
// that looks for part of a message in the thrown FileError. The adapter tests poke display memory
// directly and compare what the host reads back.
host::Picture pattern(unsigned width, unsigned height) {
    host::Picture p{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) p.bits[std::size_t(y) * width + x] = (x * 7 + y * 3) % 5 == 0;
    return p;
}

TEST(Pbm, HeaderAndPackedRows) {
    host::Picture p{10, 2, std::vector<std::uint8_t>(20)};
    p.bits[0] = 1;       // (0,0)
    p.bits[9] = 1;       // (9,0)
    p.bits[10 + 8] = 1;  // (8,1)
    // Ten pixels take two bytes a row, leftmost pixel in the high bit: x = 9 is bit 1 of the
    // second byte, 0x40. The length 12 (8 of header, 4 of pixels) is given because the zero byte
    // would otherwise end the string early.
    const std::string expected("P4\n10 2\n\x80\x40\x00\x80", 12);
    EXPECT_EQ(host::encodePbm(p), expected);
}

TEST(Pbm, RoundTripsThroughAFile) {
    const host::Picture p = pattern(13, 7);  // a width that is not a multiple of 8
    const std::string path = testing_support::freshPath("picture_test", "round.pbm");
    host::writeFile(path, host::encodePbm(p));
    EXPECT_EQ(host::readPbm(path), p);
}

TEST(Pbm, ReadsCommentsAndSpacesInTheHeader) {
    const std::string data = std::string("P4 # made by hand\n 3\t\n# another\n2\n") + "\xA0" + "\x40";
    const host::Picture p = host::decodePbm(data);
    ASSERT_EQ(p.width, 3u);
    ASSERT_EQ(p.height, 2u);
    // 0xA0 begins with bits 101 and 0x40 with 010; the five low bits of each byte are padding and
    // must not turn into pixels.
    EXPECT_EQ(p.bits, (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0}));
}

struct BadPbm {
    const char* name;
    // Built from plain literals below, so a case ends at its first zero byte; one with a zero
    // among its pixels would need an explicit length.
    std::string data;
    const char* message;
};
// Names the case in test listings.
void PrintTo(const BadPbm& c, std::ostream* os) { *os << c.name; }

class PbmErrors : public testing::TestWithParam<BadPbm> {};

TEST_P(PbmErrors, AreReported) {
    try {
        host::decodePbm(GetParam().data);
        // Reached when nothing was thrown. An exception of another type passes the catch and fails
        // the test through the framework.
        ADD_FAILURE() << "accepted";
    } catch (const host::FileError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// The pixel size is whole bytes per row times rows: 16 x 2 needs 2 * 2 = 4. Surplus bytes are
// refused just as missing ones are.
INSTANTIATE_TEST_SUITE_P(
    Malformed, PbmErrors,
    testing::Values(BadPbm{"AsciiPbm", "P1\n1 1\n1\n", "does not start with P4"},
                    BadPbm{"Empty", "", "does not start with P4"},
                    BadPbm{"NoSpaceAfterMagic", "P48 1\n\xff", "no white space after P4"},
                    BadPbm{"NoHeight", "P4\n8", "width and height"},
                    BadPbm{"ZeroWidth", "P4\n0 1\n", "width and height"},
                    BadPbm{"ShortPixels", "P4\n16 2\n\x01\x02\x03", "needs 4 bytes of pixels, has 3"},
                    BadPbm{"ExtraPixels", "P4\n8 1\n\x01\x02", "needs 1 bytes of pixels, has 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pbm, MissingFileNamesIt) {
    try {
        host::readPbm("/nonexistent/golden.pbm");
        ADD_FAILURE() << "read a missing file";
    } catch (const host::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/golden.pbm"), std::string::npos);
    }
}

TEST(Screen, FollowsTheAdapterPixels) {
    sim::Adapter adapter;
    adapter.vram()[0] = 0x80;  // device (0, 0)
    const host::Picture p = host::screenPicture(adapter);
    ASSERT_EQ(p.width, host::kScreenWidth);
    ASSERT_EQ(p.height, host::kScreenHeight);
    for (unsigned y = 0; y < p.height; ++y)
        for (unsigned x = 0; x < p.width; ++x)
            ASSERT_EQ(p.at(x, y), adapter.pixel(x, y)) << x << "," << y;
    // The loop would also hold if both sides were blank; this ties it to the bit set above.
    EXPECT_TRUE(p.at(0, 0));
}

TEST(Vram, IsBothBanksInOrder) {
    sim::Adapter adapter;
    // The three marks stay below 0x80 because v holds char, which may be signed and would then
    // compare as negative.
    adapter.vram()[0] = 0x11;
    adapter.vram()[0x10000] = 0x22;
    adapter.vram()[0x1FFFF] = 0x33;
    const std::string v = host::vramBytes(adapter);
    ASSERT_EQ(v.size(), 0x20000u);
    EXPECT_EQ(v[0], 0x11);
    EXPECT_EQ(v[0x10000], 0x22);
    EXPECT_EQ(v[0x1FFFF], 0x33);
}

TEST(Png, DecodesToLitPixelsBlackOnWhite) {
    const host::Picture p = pattern(720, 696);
    const std::string png = host::encodePng(p);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
    ASSERT_EQ(image.width, 720u);
    ASSERT_EQ(image.height, 696u);
    // Must be set between the two libpng calls: PNG_IMAGE_SIZE and the final read both go by it,
    // here one byte per pixel.
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    // Row stride 0 means rows without gaps, so index i is the same pixel in grey and p.bits.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) << image.message;
    for (std::size_t i = 0; i < grey.size(); ++i)
        ASSERT_EQ(grey[i], p.bits[i] ? 0 : 255) << "pixel " << i;
}

}  // namespace
