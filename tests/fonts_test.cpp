// The two fonts as the build makes them from their glyph sheets: each glyph
// against its pinned checksum, the telling glyphs word for word and byte for
// byte, and the conventions every glyph keeps.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "text/bitmap_font.h"
#include "text/stroke_font.h"

namespace {

using Bytes = std::vector<unsigned>;

// Slices one glyph's eight bytes out of the table, which starts at code 20h: 'A' (41h) begins at
// byte 8 x 33 = 264. Byte 0 is the bottom row and byte 7 the top. The code must lie in 20h to 7Fh,
// since a smaller one wraps in the unsigned subtraction and nothing here checks it.
Bytes glyphBytes(unsigned code) {
    const std::uint8_t* g = &gm::BitmapFont.bytes[8 * (code - 0x20)];
    return Bytes(g, g + 8);
}

// Rows count upwards from the bottom of the cell, so row 0 is where descenders go.
bool rowLit(unsigned code, int row) { return glyphBytes(code)[row] != 0; }

std::string name(unsigned code) { return "code " + std::to_string(code) + " '" + char(code) + "'"; }

// The bytes of 'A' also fix the row order: its apex, 38h, comes last because the top row is stored
// last. The block at 7Fh leaves row 0 blank, and the underscore lights nothing but row 0.
TEST(BitmapFont, TellingGlyphs) {
    EXPECT_EQ(glyphBytes(0x20), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(glyphBytes(0x41), (Bytes{0x00, 0x82, 0x82, 0xFE, 0x82, 0x82, 0x44, 0x38}));
    EXPECT_EQ(glyphBytes(0x67), (Bytes{0x7C, 0x02, 0x7E, 0x82, 0x82, 0x7C, 0x00, 0x00}));
    EXPECT_EQ(glyphBytes(0x5F), (Bytes{0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(glyphBytes(0x7F), (Bytes{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// Two upper-case digits, used in the keys of the golden file: 41h gives "41". Bits above the low
// eight are dropped.
std::string hex2(unsigned v) {
    const char* digits = "0123456789ABCDEF";
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

// Each glyph on its own: its bytes against the checksum pinned in
// tests/golden/glyphs.txt, so that one pixel changed in one glyph fails
// that glyph by name, shown as the sheet draws it.
TEST(BitmapFont, EachGlyphAsPinned) {
    for (unsigned c = 0x20; c <= 0x7F; ++c) {
        std::string cell = name(c) + ", as the sheet draws it:";
        testing_support::Checksum sum;
        // From the top row down, so that the picture reads upright. The checksum takes the bytes
        // in the same order, so the pinned values belong to this direction.
        for (int row = 7; row >= 0; --row) {
            const unsigned b = glyphBytes(c)[std::size_t(row)];
            sum.byte(std::uint8_t(b));
            cell += "\n  ";
            // Bit 7 is the leftmost pixel: 38h prints as "..###...".
            for (int x = 0; x < 8; ++x) cell += (b & (0x80 >> x)) ? '#' : '.';
        }
        SCOPED_TRACE(cell);
        testing_support::expectGolden("glyphs.txt", "bitmap-" + hex2(c), {{"the built table", sum.value()}});
    }
}

TEST(BitmapFont, CapitalsStandOnRowsOneToSeven) {
    for (unsigned c = 'A'; c <= 'Z'; ++c) {
        EXPECT_FALSE(rowLit(c, 0)) << name(c);
        EXPECT_TRUE(rowLit(c, 1) && rowLit(c, 7)) << name(c);
    }
}

TEST(BitmapFont, OnlyTheDescendersReachTheBottomRow) {
    // The comparison works both ways: a listed character must light row 0, and an unlisted one,
    // the block at 7Fh included, must leave it blank.
    const std::string descenders = ",;gjpqy_";
    for (unsigned c = 0x21; c <= 0x7F; ++c)
        EXPECT_EQ(rowLit(c, 0), descenders.find(char(c)) != std::string::npos) << name(c);
}

// Small letters: x-height up to row 5, ascenders to row 7.
TEST(BitmapFont, SmallLetterHeights) {
    const std::string ascenders = "bdfhklt", dotted = "ij";
    for (unsigned c = 'a'; c <= 'z'; ++c) {
        const bool tall = ascenders.find(char(c)) != std::string::npos;
        const bool dot = dotted.find(char(c)) != std::string::npos;
        EXPECT_TRUE(rowLit(c, 5)) << name(c);
        EXPECT_EQ(rowLit(c, 7), tall || dot) << name(c);
        // A dotted letter has its dot on row 7 and its body from row 5 down, so row 6 must be
        // empty or the two would run together.
        if (dot) {
            EXPECT_FALSE(rowLit(c, 6)) << name(c) << " keeps a gap under its dot";
        }
    }
}

TEST(BitmapFont, RightColumnBlankButUnderscoreAndBlock) {
    for (unsigned c = 0x20; c <= 0x7F; ++c) {
        bool lit = false;
        // Bit 0 is the rightmost pixel. Blank, it keeps a gap between glyphs set in adjoining
        // 8-pixel cells; the underscore and the block fill it and so join up with their
        // neighbours.
        for (unsigned b : glyphBytes(c)) lit |= (b & 0x01) != 0;
        EXPECT_EQ(lit, c == 0x5F || c == 0x7F) << name(c);
    }
}

TEST(BitmapFont, EveryPrintableGlyphDrawnAndDistinct) {
    std::set<Bytes> seen;
    for (unsigned c = 0x21; c <= 0x7F; ++c) {
        EXPECT_NE(glyphBytes(c), glyphBytes(0x20)) << name(c);
        EXPECT_TRUE(seen.insert(glyphBytes(c)).second) << name(c) << " looks like another glyph";
    }
}

// A stroke list walked from the origin.
struct Walk {
    // Where the pen stands after the last word, pen-up moves included. Y grows downwards, so a
    // height above the baseline is negative.
    int endX = 0, endY = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;  // of the drawn points
    bool drawn = false;
    bool axisParallel = true;
    std::vector<unsigned> words;
};

// Adds up the relative moves of a list until its zero word, which is not kept in words. For 'L'
// (7900h, 8700h, 8004h, 0004h) the pen goes up 7, draws down 7, draws right 4 and moves right 4:
// it ends at (8, 0), and the box is x 0 to 4, y -7 to 0. The loop has no other bound, so the list
// must have its zero.
Walk walk(const std::uint16_t* list) {
    Walk w;
    int x = 0, y = 0;
    auto include = [&](int px, int py) {
        // The first drawn point sets the box instead of widening it from (0, 0), so the origin
        // counts only if a stroke touches it.
        if (!w.drawn) {
            w.minX = w.maxX = px;
            w.minY = w.maxY = py;
            w.drawn = true;
        }
        w.minX = std::min(w.minX, px), w.maxX = std::max(w.maxX, px);
        w.minY = std::min(w.minY, py), w.maxY = std::max(w.maxY, py);
    };
    for (; *list; ++list) {
        w.words.push_back(*list);
        const int dx = gm::strokeDx(*list), dy = gm::strokeDy(*list);
        if (gm::strokeDraws(*list)) {
            // Both ends are needed: the start may have been reached with the pen up, and then no
            // earlier stroke has included it.
            include(x, y);
            include(x + dx, y + dy);
            w.axisParallel &= dx == 0 || dy == 0;
        }
        x += dx, y += dy;
    }
    w.endX = x, w.endY = y;
    return w;
}

const std::uint16_t* mainList(unsigned code) { return gm::strokeList(std::uint8_t(code), false); }
const std::uint16_t* altList(unsigned code) { return gm::strokeList(std::uint8_t(code), true); }

// Bit 15 is the pen, bits 8 to 14 are dy as a signed 7-bit number and the low byte is dx as a
// signed 8-bit one. In 7900h the field 79h is 121 - 128 = -7; 3F00h and 4000h are the two ends of
// dy's range.
TEST(StrokeFont, WordsDecodeAsSignedFields) {
    EXPECT_EQ(gm::strokeDx(0x80FC), -4);
    EXPECT_EQ(gm::strokeDy(0x80FC), 0);
    EXPECT_EQ(gm::strokeDy(0x7900), -7);
    EXPECT_EQ(gm::strokeDy(0x3F00), 63);
    EXPECT_EQ(gm::strokeDy(0x4000), -64);
    EXPECT_TRUE(gm::strokeDraws(0x8700));
    EXPECT_FALSE(gm::strokeDraws(0x7900));
}

TEST(StrokeFont, TellingGlyphs) {
    EXPECT_EQ(walk(mainList(0x20)).words, (std::vector<unsigned>{0x0008}));
    EXPECT_EQ(walk(mainList(0x4C)).words, (std::vector<unsigned>{0x7900, 0x8700, 0x8004, 0x0004}));
    // Traced from (0, 0): draw to (0, -6), (1, -7), (3, -7), (4, -6) and (4, 0), move to (4, -3),
    // draw the bar back to (0, -3), then move to (8, 0) for the next character.
    EXPECT_EQ(walk(mainList(0x41)).words,
              (std::vector<unsigned>{0xFA00, 0xFF01, 0x8002, 0x8101, 0x8600, 0x7D00, 0x80FC, 0x0308}));
    EXPECT_EQ(walk(mainList(0x2C)).words, (std::vector<unsigned>{0x0002, 0xFE02, 0x80FF, 0x8100, 0x0106}));
    // Symbol 0 is a closed triangle 8 wide and 3 high that returns to its origin; its alternate is
    // 12 wide and 6 high.
    EXPECT_EQ(walk(mainList(0x00)).words, (std::vector<unsigned>{0x8008, 0xFDF8, 0x8300}));
    EXPECT_EQ(walk(altList(0x00)).words, (std::vector<unsigned>{0x800C, 0xFAF4, 0x8600}));
}

// Each list of both indexes on its own: its words, in order, against the
// checksum pinned in tests/golden/glyphs.txt, so that one move changed or
// two exchanged fail that glyph by name, shown as the sheet writes it.
TEST(StrokeFont, EachGlyphAsPinned) {
    for (int alternate = 0; alternate < 2; ++alternate)
        for (unsigned c = 0; c < (alternate ? 32u : 128u); ++c) {
            // The main index has 128 codes and the alternate one 32, hence the two loop limits.
            const Walk w = walk(alternate ? altList(c) : mainList(c));
            std::string moves = (alternate ? "alternate " : "main ") + hex2(c) + ":";
            testing_support::Checksum sum;
            for (unsigned word : w.words) {
                sum.word(std::uint16_t(word));
                moves += std::string(gm::strokeDraws(std::uint16_t(word)) ? " D(" : " M(") +
                         std::to_string(gm::strokeDx(std::uint16_t(word))) + ", " +
                         std::to_string(gm::strokeDy(std::uint16_t(word))) + ")";
            }
            SCOPED_TRACE(moves);
            const std::string glyph = std::string(alternate ? "stroke-alternate-" : "stroke-") + hex2(c);
            testing_support::expectGolden("glyphs.txt", glyph, {{"the built table", sum.value()}});
        }
}

TEST(StrokeFont, EveryListEndsWithinTheTable) {
    const std::uint16_t* end = gm::StrokeFont.words + gm::kStrokeWords;
    // Looks for a zero word between the list's start and the end of the table. walk() relies on
    // that zero to stop.
    auto ends = [&](std::uint16_t index) {
        for (const std::uint16_t* w = gm::StrokeFont.words + index; w < end; ++w)
            if (*w == 0) return true;
        return false;
    };
    for (unsigned c = 0; c < 128; ++c) EXPECT_TRUE(ends(gm::StrokeFont.mainIndex[c])) << "main " << c;
    for (unsigned c = 0; c < 32; ++c) EXPECT_TRUE(ends(gm::StrokeFont.altIndex[c])) << "alternate " << c;
}

TEST(StrokeFont, PrintableGlyphsEndOnTheNextOrigin) {
    for (unsigned c = 0x20; c <= 0x7F; ++c) {
        const Walk w = walk(mainList(c));
        // The comma's last move, 0106h, starts from (3, -1) and so ends at (9, 0), one unit
        // further on than the usual 8.
        const int endX = c == ',' || c == ';' ? 9 : 8;
        EXPECT_EQ(w.endX, endX) << name(c);
        EXPECT_EQ(w.endY, 0) << name(c);
        // The space is a single pen-up move of 8 and draws nothing.
        if (c != 0x20) {
            EXPECT_TRUE(w.drawn) << name(c);
        }
    }
}

// Capitals and ascenders up to -7, small letters to -4, descenders to +2.
TEST(StrokeFont, Heights) {
    for (unsigned c = 'A'; c <= 'Z'; ++c) {
        const Walk w = walk(mainList(c));
        EXPECT_EQ(w.minY, -7) << name(c);
        EXPECT_EQ(w.maxY, 0) << name(c);
        EXPECT_GE(w.minX, 0) << name(c);
        EXPECT_LE(w.maxX, 4) << name(c);
    }
    const std::string ascenders = "bdfhkl", dotted = "ij", descenders = "gjpqy";
    for (unsigned c = 'a'; c <= 'z'; ++c) {
        const Walk w = walk(mainList(c));
        const bool tall = ascenders.find(char(c)) != std::string::npos;
        const bool dot = dotted.find(char(c)) != std::string::npos;
        // The top of 't' is not checked here; its bottom still is, below.
        if (c != 't') {
            EXPECT_EQ(w.minY, tall || dot ? -7 : -4) << name(c);
        }
        EXPECT_EQ(w.maxY, descenders.find(char(c)) != std::string::npos ? 2 : 0) << name(c);
    }
    for (unsigned c = '0'; c <= '9'; ++c) {
        const Walk w = walk(mainList(c));
        EXPECT_EQ(w.minY, -7) << name(c);
        EXPECT_EQ(w.maxY, 0) << name(c);
    }
}

TEST(StrokeFont, SpiralAt7F) {
    // The shape is checked by its features: a box 6 by 7, strokes that run only across or down,
    // and at least eight words, pen-up moves counted.
    const Walk w = walk(mainList(0x7F));
    EXPECT_EQ(w.maxX - w.minX, 6);
    EXPECT_EQ(w.maxY - w.minY, 7);
    EXPECT_TRUE(w.axisParallel);
    EXPECT_GE(w.words.size(), 8u) << "a spiral turns more than once";
}

TEST(StrokeFont, PrintableGlyphsDistinct) {
    std::set<std::vector<unsigned>> seen;
    for (unsigned c = 0x21; c <= 0x7F; ++c)
        EXPECT_TRUE(seen.insert(walk(mainList(c)).words).second) << name(c) << " draws like another glyph";
}

// 22 symbols, each with a larger alternate: 12 units wide where the normal
// one is 8 wide, 8 where it is 6.
TEST(StrokeFont, SymbolsAndTheirAlternates) {
    std::set<std::vector<unsigned>> seen;
    for (unsigned c = 0x00; c <= 0x15; ++c) {
        const Walk normal = walk(mainList(c)), alternate = walk(altList(c));
        // The larger side of the box is taken as the size, so a symbol taller than it is wide is
        // measured by its height. Symbol 0, 8 by 3, gives 8, and its alternate, 12 by 6, gives 12.
        const int width = std::max(normal.maxX - normal.minX, normal.maxY - normal.minY);
        const int altWidth = std::max(alternate.maxX - alternate.minX, alternate.maxY - alternate.minY);
        // Stops the test here, because without a stroke the box is all zeros and the sizes below
        // would mean nothing.
        ASSERT_TRUE(normal.drawn && alternate.drawn) << "symbol " << c;
        EXPECT_TRUE(width == 8 || width == 6) << "symbol " << c << " spans " << width;
        EXPECT_EQ(altWidth, width == 8 ? 12 : 8) << "symbol " << c;
        EXPECT_TRUE(seen.insert(normal.words).second) << "symbol " << c << " repeats another";
    }
    // These codes draw only through the alternate index; in the main one they are blank. They are
    // compared with the normal symbols and with each other, as seen holds no alternates of codes
    // 00h to 15h.
    for (unsigned c = 0x16; c <= 0x1A; ++c) {
        const Walk w = walk(altList(c));
        EXPECT_TRUE(w.drawn) << "alternate " << c;
        EXPECT_TRUE(seen.insert(w.words).second) << "alternate " << c << " repeats another symbol";
    }
}

TEST(StrokeFont, BlankCodesShareTheSpaceList) {
    // Compares positions in the table, not contents: a blank code must point at the space's own
    // list, not at a copy of it.
    const std::uint16_t space = gm::StrokeFont.mainIndex[0x20];
    for (unsigned c = 0x16; c <= 0x1F; ++c) EXPECT_EQ(gm::StrokeFont.mainIndex[c], space) << "main " << c;
    for (unsigned c = 0x1B; c <= 0x1F; ++c) EXPECT_EQ(gm::StrokeFont.altIndex[c], space) << "alternate " << c;
    for (unsigned c = 0x00; c <= 0x15; ++c) EXPECT_NE(gm::StrokeFont.mainIndex[c], space) << "main " << c;
    for (unsigned c = 0x00; c <= 0x1A; ++c) EXPECT_NE(gm::StrokeFont.altIndex[c], space) << "alternate " << c;
}

// The byte lists the driver draws from name, byte for byte, the words of
// every list of both indexes, end included.
TEST(StrokeFont, CodesNameTheWords) {
    // Turns a byte list back into stroke words. Zero ends the list, and a byte n names moves[n -
    // 1]; bytes up to kStrokeDraws draw, higher ones move with the pen up.
    auto decoded = [](const std::uint8_t* code) {
        std::vector<unsigned> words;
        for (;; ++code) {
            if (*code == 0) return words;
            EXPECT_LE(*code, gm::kStrokeMoves);
            // EXPECT_LE reports but does not stop, so this return keeps a byte that is too large
            // from indexing past the moves.
            if (*code > gm::kStrokeMoves) return words;
            const gm::StrokeMove m = gm::StrokeCodes.moves[*code - 1];
            const unsigned pen = *code <= gm::kStrokeDraws ? gm::kStrokePen : 0;
            // The masks cut negative steps to their fields: dy -7 becomes 79h and dx -4 becomes
            // FCh, as in the words of the table.
            words.push_back(pen | (m.dy & 0x7F) << 8 | (m.dx & 0xFF));
        }
    };
    for (int alternate = 0; alternate < 2; ++alternate)
        for (unsigned c = 0; c < (alternate ? 32u : 128u); ++c)
            EXPECT_EQ(decoded(gm::strokeCodeList(std::uint8_t(c), alternate)),
                      walk(gm::strokeList(std::uint8_t(c), alternate)).words)
                << (alternate ? "alternate " : "main ") << c;
}

}  // namespace
