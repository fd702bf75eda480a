// Text in the bitmap font: cells, clipping, bars, the zero-terminated copy,
// the identification line, cells at the screen's edges, and strings at every
// bit offset against a model of the whole display memory.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/backends.h"
#include "tests/support/figures.h"
#include "tests/support/screen.h"
#include "tests/support/trace_text.h"
#include "text/bitmap_font.h"

namespace {

using testing_support::litPixels;
using testing_support::PixelSet;

// The pixels of character c's cell with its bottom-left pixel at (x, y), as
// the font table gives them, and its bar two rows above the top row.
void addCell(PixelSet& s, unsigned c, int x, int y) {
    const unsigned g = c & 0x7F;
    if (g < 0x20) return;
    for (int k = 0; k < 8; ++k)
        for (int bit = 0; bit < 8; ++bit)
            if (gm::BitmapFont.bytes[8 * (g - 0x20) + k] & (0x80 >> bit)) s.insert({x + bit, y - k});
    if (c & 0x80)
        for (int bit = 0; bit < 8; ++bit) s.insert({x + bit, y - 9});
}

PixelSet cells(const std::string& text, int x, int y) {
    PixelSet s;
    for (std::size_t i = 0; i < text.size(); ++i) addCell(s, std::uint8_t(text[i]), x + 8 * int(i), y);
    return s;
}

class BitmapText : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        h = fresh();
        h->openDisplay(4);
        h->setWindow(0, 0, 719, 695);
    }
    void textAt(const std::string& s, int x, int y) { h->textAt(h->putText(s), x, y); }
    std::unique_ptr<host::Host> h;
};

// The telling glyphs A, g, underscore and the block drawn out by hand from
// their bytes (bottom row first: A 00 82 82 FE 82 82 44 38, g 7C 02 7E 82 82
// 7C 00 00, underscore FF and seven 00, the block 00 and seven FF), not
// from the driver's table: aligned, and shifted by 3 on a row of the other
// bank and half.
TEST_P(BitmapText, TellingGlyphsOnTheScreen) {
    struct Case {
        int x, y;
    } cases[] = {{16, 100}, {19, 103}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        testing_support::clearScreen(*h);
        textAt("Ag_\x7F", c.x, c.y);
        EXPECT_EQ(litPixels(*h), testing_support::picture(c.x, c.y - 7, {
                                     "..###...................########",
                                     ".#...#..................########",
                                     "#.....#..#####..........########",
                                     "#.....#.#.....#.........########",
                                     "#######.#.....#.........########",
                                     "#.....#..######.........########",
                                     "#.....#.......#.........########",
                                     ".........#####..########........",
                                 }));
    }
}

// The telling glyph A, byte by byte, aligned and shifted across two bytes.
TEST_P(BitmapText, GlyphBytesAlignedAndShifted) {
    const std::uint8_t a[8] = {0x00, 0x82, 0x82, 0xFE, 0x82, 0x82, 0x44, 0x38};
    for (int x : {16, 19, 23}) {
        SCOPED_TRACE("x = " + std::to_string(x));
        testing_support::clearScreen(*h);
        textAt("A", x, 30);
        PixelSet expected;
        for (int k = 0; k < 8; ++k)
            for (int bit = 0; bit < 8; ++bit)
                if (a[k] & (0x80 >> bit)) expected.insert({x + bit, 30 - k});
        EXPECT_EQ(litPixels(*h), expected);
    }
}

// Under both modes the shifted glyph leaves its neighbours' pixels alone.
TEST_P(BitmapText, ShiftedGlyphKeepsNeighbours) {
    h->fillRect(0, 20, 719, 40);
    h->xorMode();
    textAt("\x7F", 13, 30);  // the block: rows 23 to 29, x 13 to 20
    PixelSet expected;
    for (int y = 20; y <= 40; ++y)
        for (int x = 0; x <= 719; ++x)
            if (!(y >= 23 && y <= 29 && x >= 13 && x <= 20)) expected.insert({x, y});
    EXPECT_EQ(litPixels(*h), expected);
    h->orMode();
    textAt("\x7F", 13, 30);
    for (int y = 23; y <= 29; ++y)
        for (int x = 13; x <= 20; ++x) expected.insert({x, y});
    EXPECT_EQ(litPixels(*h), expected);
}

// Whole-string rejects and cut cells, with window (100, 100)-(300, 200),
// origin (10, 20): world (x, y) lands on device (x - 90, y - 80).
TEST_P(BitmapText, WindowRejectsAndCutCells) {
    struct Case {
        const char* name;
        int x, y;
        const char* text;
        const char* drawn;  // the characters drawn, '_' for a skipped cell
    } cases[] = {
        {"inside", 120, 150, "ABC", "ABC"},
        {"first cell 3 left of winXMin: skipped", 97, 150, "ABC", "_BC"},
        {"cell ending 1 left of winXMax: drawn", 284, 150, "AB", "AB"},
        {"cell with x + 8 = winXMax + 1: ends the string", 285, 150, "AB", "A"},
        {"top row on winYMin: drawn", 120, 107, "AB", "AB"},
        {"top row 1 above winYMin: dropped", 120, 106, "AB", ""},
        {"reference row on winYMax: drawn", 120, 200, "AB", "AB"},
        {"reference row 1 below winYMax: dropped", 120, 201, "AB", ""},
        {"string ending left of winXMin: dropped", 70, 150, "ABC", ""},
        {"string reaching into the window", 77, 150, "ABCD", "___D"},
        {"start right of winXMax: dropped", 301, 150, "A", ""},
        {"empty", 120, 150, "", ""},
    };
    h->setWindow(100, 100, 300, 200);
    h->setOrigin(10, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::clearScreen(*h);
        textAt(c.text, c.x, c.y);
        PixelSet expected;
        const std::string drawn = c.drawn;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i] != '_') addCell(expected, std::uint8_t(drawn[i]), c.x - 90 + 8 * int(i), c.y - 80);
        EXPECT_EQ(litPixels(*h), expected);
        // The position stays at the text's point: a pixel there, when inside.
        h->lineRel(0, 0);
        if (c.x >= 100 && c.x <= 300 && c.y >= 100 && c.y <= 200) expected.insert({c.x - 90, c.y - 80});
        EXPECT_EQ(litPixels(*h), expected);
    }
}

TEST_P(BitmapText, TextRelMovesThenDraws) {
    h->moveTo(40, 50);
    h->textRel(h->putText("Hi"), 8, -10);
    EXPECT_EQ(litPixels(*h), cells("Hi", 48, 40));
    h->textRel(h->putText(""), 1, 1);  // nothing drawn, the position still moves
    h->lineRel(0, 0);
    PixelSet expected = cells("Hi", 48, 40);
    expected.insert({49, 41});
    EXPECT_EQ(litPixels(*h), expected);
}

// Bit 7 puts a bar two rows above the cell; codes below 20h are blank cells
// without a bar; every cell advances 8 pixels.
TEST_P(BitmapText, BarsAndBlankCells) {
    textAt("\xC1\xC2", 40, 60);
    EXPECT_EQ(litPixels(*h), cells("\xC1\xC2", 40, 60));
    for (int x = 40; x < 56; ++x) EXPECT_TRUE(h->pixel(x, 51)) << "bars join, x " << x;
    for (int x = 40; x < 56; ++x) EXPECT_FALSE(h->pixel(x, 52)) << "row 8 above stays blank, x " << x;
    testing_support::clearScreen(*h);
    textAt("\x9B" "A\r" "B", 40, 60);
    EXPECT_EQ(litPixels(*h), cells(" A B", 40, 60));
}

TEST_P(BitmapText, BarInvertsUnderXor) {
    h->fillRect(40, 51, 47, 51);
    h->xorMode();
    textAt("\xA0", 40, 60);  // a barred space
    EXPECT_TRUE(litPixels(*h).empty());
}

// At any scale but 1 nothing is drawn and the position still moves.
TEST_P(BitmapText, OtherScalesOnlyMove) {
    h->setScale(2);
    h->setWindow(0, 0, 1439, 1391);
    textAt("AB", 100, 100);
    h->textRel(h->putText("AB"), 10, 10);
    h->textAtZ(80, h->putTextZ("AB"), 300, 300);
    h->textRelZ(80, h->putTextZ("AB"), 20, 20);
    EXPECT_TRUE(litPixels(*h).empty());
    h->lineRel(0, 0);
    EXPECT_EQ(litPixels(*h), (PixelSet{{160, 160}}));
}

// The copy takes maxLen + 1 characters at most, and never more than 255.
// The string starts 250 cells left of the window, so only the cells from
// the 251st on are seen: "VWXYZ" and then, were more copied, "QQ...".
TEST_P(BitmapText, CopyLimits) {
    struct Case {
        unsigned maxLen;
        const char* drawn;
    } cases[] = {
        {252, "VWX"}, {253, "VWXY"}, {254, "VWXYZ"}, {255, "VWXYZ"}, {1000, "VWXYZ"},
        {32766, "VWXYZ"}, {32767, "VWXYZ"}, {65535, "VWXYZ"},
    };
    const std::string text = std::string(250, 'A') + "VWXYZ" + std::string(40, 'Q');
    for (const Case& c : cases) {
        SCOPED_TRACE("maxLen " + std::to_string(c.maxLen));
        testing_support::clearScreen(*h);
        h->textAtZ(std::uint16_t(c.maxLen), h->putTextZ(text), -2000, 100);
        EXPECT_EQ(litPixels(*h), cells(c.drawn, 0, 100));
    }
}

TEST_P(BitmapText, CopyStopsAtTheFirstZero) {
    struct Case {
        unsigned maxLen;
        const char* text;
        const char* drawn;
    } cases[] = {
        {10, "ABC", "ABC"}, {3, "ABCDEF", "ABCD"}, {0, "ABC", "A"}, {2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " maxLen " + std::to_string(c.maxLen));
        testing_support::clearScreen(*h);
        h->textAtZ(std::uint16_t(c.maxLen), h->putTextZ(c.text), 40, 100);
        EXPECT_EQ(litPixels(*h), cells(c.drawn, 40, 100));
    }
    testing_support::clearScreen(*h);
    h->moveTo(40, 100);
    h->textRelZ(10, h->putTextZ("Rel"), 16, 0);
    EXPECT_EQ(litPixels(*h), cells("Rel", 56, 100));
}

TEST_P(BitmapText, IdentificationLine) {
    const std::string ident = "Tecmar Graphics Master 720x696 monochrome (interlaced)";
    const std::string version = "   V4.02   12-FEB-91\r\n";
    h->setWindow(5, 5, 400, 300);
    h->setOrigin(3, 4);
    h->moveTo(77, 88);
    h->showIdent();
    const PixelSet line = cells(ident + version, 0, 28);
    EXPECT_EQ(litPixels(*h), line);
    for (auto [x, y] : line) {
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 607 - 16) << "the last two cells stay blank";
        EXPECT_GE(y, 21);
        EXPECT_LE(y, 28);
    }
    h->lineRel(0, 0);  // position and window unchanged: (77, 88) maps to (75, 87)
    EXPECT_TRUE(h->pixel(75, 87));
}

TEST_P(BitmapText, IdentUnderXorErasesItself) {
    h->fillRect(0, 10, 300, 15);
    const auto before = testing_support::displayMemory(*h);
    h->xorMode();
    h->showIdent();
    EXPECT_NE(testing_support::displayMemory(*h), before);
    h->showIdent();
    EXPECT_EQ(testing_support::displayMemory(*h), before);
}

// Cells whose device pixels leave the screen (a window mapped past its
// edges): only their pixels on the screen are drawn, nothing wraps to
// another row, and nothing is written outside display memory.
TEST_P(BitmapText, CellsAtTheScreensEdges) {
    struct Case {
        const char* name;
        int orgX, orgY;  // device position of world (0, 0)
        const char* text;
    } cases[] = {
        {"past the right edge, shifted", 716, 100, "\x7F\x7F"},
        {"past the right edge, aligned", 712, 100, "\x7F\x7F"},
        {"across the top", 100, -3, "\x7F"},
        {"across the bottom", 100, 691, "\x7F"},
        {"across the left edge", -3, 100, "\x7F"},
        {"bar above row 0", 100, -2, "\xDF"},
        {"bar on row 0", 100, 2, "\xDF"},
        {"only the bar on the screen", 100, 697, "\xDF"},
    };
    h->setWindow(0, 0, 1000, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::clearScreen(*h);
        h->setOrigin(c.orgX, c.orgY);
        textAt(c.text, 0, 7);
        PixelSet expected;
        for (auto [x, y] : cells(c.text, c.orgX, c.orgY + 7))
            if (x >= 0 && x <= 719 && y >= 0 && y <= 695) expected.insert({x, y});
        EXPECT_EQ(litPixels(*h), expected);
    }
}

// The bank writes of character c's cell at (x, y): when it has a glyph and
// a byte on the screen, the bank of its lowest row on the screen, then each
// change of bank going up its rows on the screen (glyph rows 0 to 7, and to
// the bar's row 9 for a barred character).
void addBankWrites(std::vector<std::string>& writes, unsigned c, int x, int y) {
    if ((c & 0x7F) < 0x20 || x > 719 || x + 7 < 0) return;
    const int lowest = std::min(y, 695), highest = std::max(y - ((c & 0x80) ? 9 : 7), 0);
    for (int row = lowest; row >= highest; --row)
        if (row == lowest || (row & 1)) writes.push_back((row & 2) ? "out 39a 7f" : "out 39a 3f");
}

// Strings over a noise screen in both modes, at each of the eight bit
// offsets, cut by each edge of the window and of the screen: all display
// memory and the bank writes against a model that combines the cells pixel
// by pixel, with the window's rules for whole strings and single cells.
TEST_P(BitmapText, EveryOffsetAndEdgeAgainstAModel) {
    struct Case {
        const char* name;
        int winX1, winY1, winX2, winY2, orgX, orgY;
        int x, y;  // world point of the first cell, before the offset
        const char* text;
    } cases[] = {
        {"inside", 0, 0, 719, 695, 0, 0, 40, 100, "Ab\xC1 \x0Dg\x7F_\xA0q"},
        {"cut at winXMin", 100, 100, 600, 600, 100, 100, 83, 300, "ABCDEFG"},
        {"cut at winXMax", 100, 100, 600, 600, 100, 100, 560, 300, "ABCDEFG"},
        {"top row on winYMin", 100, 100, 600, 600, 100, 100, 200, 107, "\xC1\xC2" "CD"},
        {"reference row on winYMax", 100, 100, 600, 600, 100, 100, 200, 600, "AB\xC3"},
        {"across the screen's left edge", 0, 0, 2000, 2000, -20, 0, 0, 200, "\x7F\x7F\x7F\xC1Z"},
        {"across the screen's right edge", 0, 0, 2000, 2000, 0, 0, 690, 200, "\x7F\xC1\x7F\x7F\x7F"},
        {"bars above the screen's top", 0, 0, 2000, 2000, 0, -3, 50, 10, "\xC1w\xDF\x7F"},
        {"across the screen's bottom", 0, 0, 2000, 2000, 0, 0, 50, 698, "\xC1w\xDF\x7F"},
        {"a long line", 0, 0, 719, 695, 0, 0, 3, 400,
         "The quick brown fox jumps over the lazy dog, 12345 \xD4\xE8\xE5 end of line, past x 719"},
    };
    h->pc().trace().enable(true);
    for (bool xorMode : {false, true}) {
        testing_support::noiseScreen(*h, xorMode ? 7 : 3);
        std::vector<std::uint8_t> want = testing_support::displayMemory(*h);
        if (xorMode) h->xorMode();
        for (const Case& c : cases)
            for (int shift = 0; shift < 8; ++shift) {
                SCOPED_TRACE(std::string(c.name) + (xorMode ? ", XOR" : ", OR") + ", offset " +
                             std::to_string(shift));
                h->setWindow(c.winX1, c.winY1, c.winX2, c.winY2);
                h->setOrigin(c.orgX, c.orgY);
                const int x0 = c.x + shift, y0 = c.y;
                const std::string text = c.text;
                h->pc().trace().clear();
                textAt(text, x0, y0);
                std::vector<std::string> writes;
                const int n = int(text.size());
                if (!(x0 + 8 * n < c.winX1 || x0 > c.winX2 || y0 > c.winY2 || y0 - 7 < c.winY1))
                    for (int i = 0; i < n; ++i) {
                        const int x = x0 + 8 * i;
                        if (x < c.winX1) continue;
                        if (x + 8 > c.winX2) break;
                        PixelSet cell;
                        const int cx = x - c.winX1 + c.orgX, cy = y0 - c.winY1 + c.orgY;
                        addCell(cell, std::uint8_t(text[i]), cx, cy);
                        addBankWrites(writes, std::uint8_t(text[i]), cx, cy);
                        for (auto [px, py] : cell)
                            if (px >= 0 && px <= 719 && py >= 0 && py <= 695)
                                testing_support::setPixelOf(want, px, py,
                                                            xorMode ? !testing_support::pixelOf(want, px, py) : true);
                    }
                ASSERT_EQ(testing_support::displayMismatch(*h, want), "");
                ASSERT_EQ(testing_support::traceLines(h->pc().trace()), writes);
            }
    }
}

GM_ON_EACH_BACKEND(BitmapText);

}  // namespace
