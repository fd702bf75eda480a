// Bitmaps: the eight orientations against pictures made from the table of
// orientations, the other codes, clipping by whole rows and bytes at any
// scale, sizes that do not fit their buffers, and every orientation, bit
// offset and edge against a model of display memory and the WorkBuffer.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/backends.h"
#include "tests/support/screen.h"
#include "tests/support/trace_text.h"

namespace {

using testing_support::litPixels;
using testing_support::PixelSet;
using Picture = std::vector<std::string>;

// The lit pixels of a picture with its top-left pixel at (x, y).
PixelSet pixelsOf(const Picture& p, int x, int y) {
    PixelSet s;
    for (int r = 0; r < int(p.size()); ++r)
        for (int c = 0; c < int(p[r].size()); ++c)
            if (p[r][c] == '#') s.insert({x + c, y + r});
    return s;
}

// The source: 10 x 3 pixels in rows of two bytes; row 1 also has pad bits
// set (x 12 to 15), which only the plain copies draw.
//   ##########......
//   #...........####
//   ###......#......
const std::vector<std::uint8_t> kSource = {0xFF, 0xC0, 0x80, 0x0F, 0xE0, 0x40};

// D(X, Y) for each code, from S(x, y) by the table of orientations.
const Picture kOrientations[8] = {
    {"##########", "#...........####", "###......#"},                                       // 0 as stored
    {"#.#", "#..", "#..", "#..", "#..", "#..", "#..", "#.#", "#.#", "###"},                  // 1 quarter ccw
    {"#......###", ".........#", "##########"},                                           // 2 half turn
    {"###", "#.#", "#.#", "..#", "..#", "..#", "..#", "..#", "..#", "#.#"},                  // 3 quarter cw
    {"##########", ".........#", "#......###"},                                           // 4 left-right
    {"###", "#.#", "#.#", "#..", "#..", "#..", "#..", "#..", "#..", "#.#"},                  // 5 main diagonal
    {"###......#", "#...........####", "##########"},                                     // 6 top-bottom
    {"#.#", "..#", "..#", "..#", "..#", "..#", "..#", "#.#", "#.#", "###"},                  // 7 other diagonal
};

class Bitmaps : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        host::HostConfig config;
        config.keepArguments = true;  // the source serves many calls
        h = fresh(config);
        h->openDisplay(4);
        h->setWindow(0, 0, 719, 695);
        source = h->putBytes(kSource);
    }
    // The test source in orientation orient (0 to 7), with the drawn sizes
    // that fit it: the odd codes turn it a quarter.
    void putSource(unsigned orient) {
        const bool quarter = orient & 1;
        h->putBitmap(source, quarter ? 10 : 3, quarter ? 1 : 2, 0, 0, 9, 2, orient);
    }
    void put(const std::vector<std::uint8_t>& bits, int rows, int bytesPerRow, int dx = 0, int dy = 0) {
        h->putBitmap(h->putBytes(bits), rows, bytesPerRow, dx, dy, 0, 0, 0);
    }
    PixelSet positionPixel() {
        const auto kept = testing_support::displayMemory(*h);
        testing_support::clearScreen(*h);
        h->lineRel(0, 0);
        PixelSet s = litPixels(*h);
        std::copy(kept.begin(), kept.end(), h->pc().adapter().vram());
        return s;
    }
    std::unique_ptr<host::Host> h;
    host::Far source;
};

TEST_P(Bitmaps, EightOrientations) {
    for (unsigned orient = 0; orient < 8; ++orient) {
        SCOPED_TRACE("orient " + std::to_string(orient));
        testing_support::clearScreen(*h);
        h->moveTo(100, 50);
        putSource(orient);
        EXPECT_EQ(litPixels(*h), pixelsOf(kOrientations[orient], 100, 50));
    }
}

// Bit 2 set: flipped, then (orient XOR 2) AND 3; bit 2 clear: 1 and 3 as
// themselves, every other value as 2. Only the low byte of the word counts.
TEST_P(Bitmaps, OtherCodes) {
    const struct {
        unsigned code, actsAs;
    } cases[] = {
        {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 4}, {13, 5}, {14, 6}, {15, 7},
        {0x80, 2}, {0x81, 2}, {0x83, 2}, {0xFF, 7}, {0x0101, 1}, {0x0203, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        testing_support::clearScreen(*h);
        h->moveTo(100, 50);
        const bool q = c.actsAs & 1;
        h->putBitmap(source, q ? 10 : 3, q ? 1 : 2, 0, 0, 9, 2, c.code);
        EXPECT_EQ(litPixels(*h), pixelsOf(kOrientations[c.actsAs], 100, 50));
    }
}

TEST_P(Bitmaps, RowsAlignedAndSplitAcrossBytes) {
    h->moveTo(100, 50);
    put({0xFF, 0x81}, 2, 1);
    EXPECT_EQ(litPixels(*h), pixelsOf({"########", "#......#"}, 100, 50));
    EXPECT_EQ(positionPixel(), (PixelSet{{100, 50}}));
    testing_support::clearScreen(*h);
    h->moveTo(100, 50);
    put({0xFF, 0x81}, 2, 1, 3, 0);
    EXPECT_EQ(litPixels(*h), pixelsOf({"########", "#......#"}, 103, 50));
    EXPECT_EQ(positionPixel(), (PixelSet{{103, 50}}));
}

TEST_P(Bitmaps, SplitBytesKeepNeighboursUnderBothModes) {
    h->fillRect(0, 40, 719, 60);
    h->xorMode();
    h->moveTo(101, 45);
    put({0xFF, 0xFF, 0xFF, 0xFF}, 2, 2);  // x 101 to 116, rows 45 and 46
    PixelSet expected;
    for (int y = 40; y <= 60; ++y)
        for (int x = 0; x <= 719; ++x)
            if (!((y == 45 || y == 46) && x >= 101 && x <= 116)) expected.insert({x, y});
    EXPECT_EQ(litPixels(*h), expected);
}

// Window (100, 100)-(300, 200) at origin (10, 20): world (x, y) is device
// (x - 90, y - 80). The bitmap: 3 bytes by 4 rows, every row different.
TEST_P(Bitmaps, ClippedByWholeRowsAndBytes) {
    const std::vector<std::uint8_t> bits = {0xFF, 0x80, 0x01, 0x81, 0x42, 0x24, 0x18, 0x3C, 0x7E, 0xF0, 0x0F, 0xAA};
    const Picture full = {
        "#########..............#",
        "#......#.#....#...#..#..",
        "...##.....####...######.",
        "####........#####.#.#.#.",
    };
    auto cut = [&](int firstRow, int rows, int firstByte, int bytes) {
        Picture p;
        for (int r = firstRow; r < firstRow + rows; ++r) p.push_back(full[r].substr(8 * firstByte, 8 * bytes));
        return p;
    };
    struct Case {
        const char* name;
        int x, y;  // world top-left corner
        int winXMax;
        Picture drawn;
        int drawnX, drawnY;  // device top-left of what is drawn
    } cases[] = {
        {"inside", 150, 150, 300, full, 60, 70},
        {"3 columns left of winXMin: the first byte goes", 97, 150, 300, cut(0, 4, 1, 2), 15, 70},
        {"8 columns left: the first byte", 92, 150, 300, cut(0, 4, 1, 2), 10, 70},
        {"9 columns left: two bytes", 91, 150, 300, cut(0, 4, 2, 1), 17, 70},
        {"1 column past winXMax: the last byte goes", 278, 150, 300, cut(0, 4, 0, 2), 188, 70},
        {"cut on both sides", 97, 150, 115, cut(0, 4, 1, 1), 15, 70},
        {"3 rows above winYMin", 150, 97, 300, cut(3, 1, 0, 3), 60, 20},
        {"2 rows below winYMax", 150, 199, 300, cut(0, 2, 0, 3), 60, 119},
        {"left and top at once", 97, 98, 300, cut(2, 2, 1, 2), 15, 20},
        {"right edge exactly on winXMax", 277, 150, 300, full, 187, 70},
        {"all bytes left of winXMin", 76, 150, 300, {}, 0, 0},
        {"past winXMax", 301, 150, 300, {}, 0, 0},
        {"above", 150, 95, 300, {}, 0, 0},
        {"below", 150, 201, 300, {}, 0, 0},
    };
    h->setOrigin(10, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::clearScreen(*h);
        h->setWindow(100, 100, c.winXMax, 200);
        h->moveTo(0, 0);
        put(bits, 4, 3, c.x, c.y);
        EXPECT_EQ(litPixels(*h), pixelsOf(c.drawn, c.drawnX, c.drawnY));
    }
}

// At scale s the bitmap covers s world units a pixel; overhangs round up to
// whole device pixels and the position's reduction rounds toward zero.
TEST_P(Bitmaps, Scaled) {
    h->setScale(2);
    h->setWindow(0, 0, 1439, 1391);
    h->moveTo(200, 100);
    put({0x81, 0x42, 0x24, 0x18}, 4, 1);
    EXPECT_EQ(litPixels(*h), pixelsOf({"#......#", ".#....#.", "..#..#..", "...##..."}, 100, 50));
    // Top 3 world rows above the window: two device rows go, and the rest
    // starts at t(-3) + 2 = 1 below the origin.
    testing_support::clearScreen(*h);
    h->setWindow(100, 100, 1000, 1000);
    h->setOrigin(0, 10);
    h->moveTo(200, 97);
    put({0x81, 0x42, 0x24, 0x18}, 4, 1);
    EXPECT_EQ(litPixels(*h), pixelsOf({"..#..#..", "...##..."}, 50, 11));
    // A footprint of 16 world units: 1 unit past winXMax drops the byte.
    testing_support::clearScreen(*h);
    h->moveTo(986, 200);
    put({0xFF}, 1, 1);
    EXPECT_TRUE(litPixels(*h).empty());
    h->moveTo(985, 200);
    put({0xFF}, 1, 1);
    EXPECT_EQ(litPixels(*h), pixelsOf({"########"}, 442, 60));
}

TEST_P(Bitmaps, NothingToDrawStillMoves) {
    h->moveTo(100, 50);
    put({0xFF}, 0, 1, 5, 6);
    EXPECT_TRUE(litPixels(*h).empty());
    EXPECT_EQ(positionPixel(), (PixelSet{{105, 56}}));
    put({0xFF}, 1, 0, 1, 1);
    put({0xFF}, -1, 1, 1, 1);
    put({0xFF}, 1, -3, 1, 1);
    EXPECT_TRUE(litPixels(*h).empty());
    EXPECT_EQ(positionPixel(), (PixelSet{{108, 59}}));
}

// orient 1 of a 16 x 8 source: the source's top-right pixel is drawn first.
TEST_P(Bitmaps, QuarterTurnOfAWideSource) {
    std::vector<std::uint8_t> bits(16, 0);
    bits[1] = 0x01;  // (15, 0)
    h->moveTo(200, 200);
    h->putBitmap(h->putBytes(bits), 16, 1, 0, 0, 15, 7, 1);
    EXPECT_EQ(litPixels(*h), (PixelSet{{200, 200}}));
}

// The WorkBuffer: the result from byte 0, the flipped copy from byte 8192;
// orientation 6 leaves the first half as it was.
TEST_P(Bitmaps, WorkBufferHalves) {
    h->moveTo(100, 50);
    putSource(1);
    auto wb = h->workBuffer().value();
    EXPECT_EQ(std::vector<std::uint8_t>(wb.begin(), wb.begin() + 10),
              (std::vector<std::uint8_t>{0xA0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xA0, 0xA0, 0xE0}));
    putSource(6);
    auto after = h->workBuffer().value();
    EXPECT_TRUE(std::equal(wb.begin(), wb.begin() + 8192, after.begin())) << "first half untouched";
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 8192, after.begin() + 8198),
              (std::vector<std::uint8_t>{0xE0, 0x40, 0x80, 0x0F, 0xFF, 0xC0}))
        << "source rows last first";
}

// Orientations that would reach outside the WorkBuffer or outside the
// host's segment, or with no WorkBuffer at all, draw nothing and leave the
// WorkBuffer as it was; the position still moves.
TEST_P(Bitmaps, SizesThatDoNotFitDrawNothing) {
    h->moveTo(100, 50);
    putSource(3);
    const auto wb = h->workBuffer().value();
    const auto screen = testing_support::displayMemory(*h);
    struct Case {
        const char* name;
        int rows, bytesPerRow, srcMaxX, srcMaxY;
        unsigned orient;
    } cases[] = {
        {"cleared area past the first half", 10, 1, 247, 247, 1},  // 256 x 256 = 65536
        {"negative source width", 10, 1, -1, 2, 1},
        {"negative source height", 10, 1, 9, -5, 3},
        {"drawn rows read past the WorkBuffer", 200, 90, 9, 2, 1},
        {"drawn rows read past the flipped copy", 100, 90, 9, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->putBitmap(source, c.rows, c.bytesPerRow, 1, 1, c.srcMaxX, c.srcMaxY, c.orient);
        EXPECT_EQ(testing_support::displayMemory(*h), screen);
        EXPECT_EQ(h->workBuffer().value(), wb);
    }
    EXPECT_EQ(positionPixel(), (PixelSet{{105, 55}}));
    // A source as large as fits: (srcMaxX + 9) x (srcMaxY + 9) = 65455.
    h->putBitmap(h->alloc(239 * 33), 1, 1, 0, 0, 256, 238, 1);
    EXPECT_NE(h->workBuffer().value(), wb);
}

TEST_P(Bitmaps, NoWorkBufferNoOrientation) {
    h->freeTables();
    h->moveTo(100, 50);
    putSource(1);
    EXPECT_TRUE(litPixels(*h).empty());
    putSource(0);
    EXPECT_EQ(litPixels(*h), pixelsOf(kOrientations[0], 100, 50)) << "orientation 0 needs no WorkBuffer";
}

// The host's bitmap must lie within its segment from the far pointer on.
TEST_P(Bitmaps, SourceWithinItsSegment) {
    const host::Far at = h->putBytes(std::vector<std::uint8_t>(32, 0xFF));
    const host::Far nearEnd{std::uint16_t(at.seg - 0x0FFF), 0xFFF0};  // the same bytes
    h->moveTo(100, 50);
    h->putBitmap(nearEnd, 16, 2, 0, 0, 0, 0, 0);  // 32 bytes from FFF0h: past the segment
    EXPECT_TRUE(litPixels(*h).empty());
    h->putBitmap(nearEnd, 8, 2, 0, 0, 0, 0, 0);  // 16 bytes: up to its end
    EXPECT_EQ(litPixels(*h).size(), std::size_t(16 * 8));
    const auto wb = h->workBuffer().value();
    h->putBitmap(nearEnd, 1, 1, 0, 0, 15, 8, 1);  // a source of 9 rows of 2 bytes does not fit
    EXPECT_EQ(h->workBuffer().value(), wb);
    h->putBitmap(nearEnd, 1, 1, 0, 0, 15, 7, 1);  // of 8 rows it does
    EXPECT_NE(h->workBuffer().value(), wb);
}

// Bitmaps whose device position leaves the screen: only their pixels on
// the screen are drawn, and no byte wraps into another row.
TEST_P(Bitmaps, AtTheScreensEdges) {
    const std::vector<std::uint8_t> block(4 * 6, 0xFF);  // 32 x 6 pixels
    struct Case {
        const char* name;
        int orgX, orgY;
    } cases[] = {
        {"across the right edge, aligned", 704, 100}, {"across the right edge, shifted", 701, 100},
        {"across the left edge, shifted", -13, 100},  {"across the top", 100, -3},
        {"across the bottom", 100, 692},              {"off the bottom", 100, 700},
    };
    h->setWindow(0, 0, 2000, 2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::clearScreen(*h);
        h->setOrigin(c.orgX, c.orgY);
        h->moveTo(0, 0);
        put(block, 6, 4);
        PixelSet expected;
        for (int y = c.orgY; y < c.orgY + 6; ++y)
            for (int x = c.orgX; x < c.orgX + 32; ++x)
                if (x >= 0 && x <= 719 && y >= 0 && y <= 695) expected.insert({x, y});
        EXPECT_EQ(litPixels(*h), expected);
    }
}

// The bitmap to draw for orientation orient (0 to 7) of a source of
// srcMaxX + 1 by srcMaxY + 1 pixels in rows of sb bytes, by the table of
// orientations: its rows of bytes. Codes 1 to 5 and 7 build it with pad
// bits 0; 6 copies whole rows, pad bits and all; 0 is the source itself.
struct Drawn {
    int rows, bytesPerRow;
    std::vector<std::uint8_t> bytes;
};

Drawn drawnBitmap(const std::vector<std::uint8_t>& src, int srcMaxX, int srcMaxY, unsigned orient) {
    const int sb = srcMaxX / 8 + 1, w = srcMaxX + 1, hgt = srcMaxY + 1;
    auto s = [&](int x, int y) { return (src[y * sb + x / 8] >> (7 - x % 8)) & 1; };
    if (orient == 0 || orient == 6) {
        Drawn d{hgt, sb, {}};
        for (int r = 0; r < hgt; ++r)
            for (int j = 0; j < sb; ++j) d.bytes.push_back(src[(orient ? hgt - 1 - r : r) * sb + j]);
        return d;
    }
    const bool quarter = orient & 1;
    const int dw = quarter ? hgt : w, dh = quarter ? w : hgt;
    Drawn d{dh, (dw - 1) / 8 + 1, {}};
    d.bytes.assign(std::size_t(d.rows * d.bytesPerRow), 0);
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X) {
            int x = X, y = Y;
            switch (orient) {
            case 1: x = srcMaxX - Y, y = X; break;
            case 2: x = srcMaxX - X, y = srcMaxY - Y; break;
            case 3: x = Y, y = srcMaxY - X; break;
            case 4: x = srcMaxX - X; break;
            case 5: x = Y, y = X; break;
            case 7: x = srcMaxX - Y, y = srcMaxY - X; break;
            }
            if (s(x, y)) d.bytes[std::size_t(Y * d.bytesPerRow + X / 8)] |= std::uint8_t(0x80 >> (X % 8));
        }
    return d;
}

// A window and origin, and a bitmap's world top-left corner in it.
struct Placement {
    const char* name;
    int winX1, winY1, winX2, winY2, orgX, orgY;
    int x, y;
};

// The bank register's value for device row y, as the trace shows its write.
std::string bankWrite(int y) { return (y & 2) ? "out 39a 7f" : "out 39a 3f"; }

// What PutBitmap does at scale 1, by the rules of the clip (whole rows,
// whole bytes): the pixels it combines into screen, the WorkBuffer wb as
// the reorientation leaves it (the flipped copy from byte 8192 for codes 4
// to 7, the cleared words and the result from byte 0 for all but 0 and 6),
// and the bank writes it makes, which it returns: for the rows on the screen
// (when any of their bytes is), the first row's bank and then each change of
// bank going down, or, cut at the window's sides, every row's bank.
std::vector<std::string> modelPut(std::vector<std::uint8_t>& screen, std::vector<std::uint8_t>& wb,
                                  const Placement& c, const std::vector<std::uint8_t>& src, int srcMaxX,
                                  int srcMaxY, unsigned orient, bool xorMode) {
    const Drawn d = drawnBitmap(src, srcMaxX, srcMaxY, orient);
    const int x = c.x, y = c.y, wpx = 8 * d.bytesPerRow;
    std::vector<std::string> writes;
    if (x > c.winX2 || y > c.winY2 || x + wpx < c.winX1 || y + d.rows < c.winY1) return writes;
    const int top = std::max(0, c.winY1 - y), bottom = std::max(0, y + d.rows - 1 - c.winY2);
    const int left = std::max(0, c.winX1 - x), right = std::max(0, x + wpx - 1 - c.winX2);
    const int leftBytes = (left + 7) / 8;
    const int bytes = d.bytesPerRow - leftBytes - (right + 7) / 8, n = d.rows - top - bottom;
    if (bytes <= 0 || n <= 0) return writes;
    const int sb = srcMaxX / 8 + 1, hgt = srcMaxY + 1;
    if (orient & 4)
        for (int r = 0; r < hgt; ++r)
            std::copy_n(src.begin() + (hgt - 1 - r) * sb, sb, wb.begin() + 0x2000 + r * sb);
    if (orient && orient != 6) {
        const unsigned words = (unsigned((srcMaxX + 9) * (srcMaxY + 9)) / 8 + 1) / 2 + 1;
        std::fill_n(wb.begin(), 2 * words, 0);
        std::copy(d.bytes.begin(), d.bytes.end(), wb.begin());
    }
    const int devX = x - c.winX1 + c.orgX + 8 * leftBytes, devY = y - c.winY1 + c.orgY + top;
    for (int r = 0; r < n; ++r)
        for (int px = 0; px < 8 * bytes; ++px) {
            const int X = 8 * leftBytes + px, Y = top + r;
            const int sx = devX + px, sy = devY + r;
            if (!(d.bytes[std::size_t(Y * d.bytesPerRow + X / 8)] & (0x80 >> (X % 8)))) continue;
            if (sx < 0 || sx > 719 || sy < 0 || sy > 695) continue;
            testing_support::setPixelOf(screen, sx, sy, xorMode ? !testing_support::pixelOf(screen, sx, sy) : true);
        }
    const int firstByte = devX >> 3, lastByte = firstByte + bytes - ((devX & 7) ? 0 : 1);
    if (lastByte < 0 || firstByte > 89) return writes;
    for (int r = 0; r < n; ++r) {
        const int row = devY + r;
        if (row < 0 || row > 695) continue;
        if (left || right || writes.empty() || (row & 1) == 0) writes.push_back(bankWrite(row));
    }
    return writes;
}

// Every orientation of sources of several sizes (pad bits set in the
// source), at each bit offset, cut by each edge of the window and of the
// screen, over a noise screen and a noise WorkBuffer in both modes: all
// display memory, the whole WorkBuffer and the bank writes against the
// model after each call.
TEST_P(Bitmaps, EveryOrientationOffsetAndEdgeAgainstAModel) {
    const struct {
        int srcMaxX, srcMaxY;
    } sizes[] = {{9, 2}, {20, 13}, {31, 16}};
    const Placement placements[] = {
        {"inside", 0, 0, 719, 695, 0, 0, 100, 50},
        {"cut at winXMin by 3", 100, 100, 600, 600, 100, 100, 97, 300},
        {"cut at winXMin by 9", 100, 100, 600, 600, 100, 100, 91, 300},
        {"cut at winXMin by 3 from an odd row", 100, 100, 600, 600, 100, 100, 97, 301},
        {"cut at winXMax", 100, 100, 600, 600, 100, 100, 585, 303},
        {"cut at winYMin", 100, 100, 600, 600, 100, 100, 300, 97},
        {"cut at winYMax", 100, 100, 600, 600, 100, 100, 300, 595},
        {"cut at all four", 100, 100, 112, 104, 100, 100, 95, 95},
        {"across the screen's left edge", 0, 0, 2000, 2000, -13, 0, 0, 200},
        {"across the screen's right edge", 0, 0, 2000, 2000, 0, 0, 701, 200},
        {"across the screen's top", 0, 0, 2000, 2000, 0, -3, 200, 0},
        {"across the screen's bottom", 0, 0, 2000, 2000, 0, 0, 200, 690},
    };
    const host::Far wbAt = h->getWorkBuffer();
    std::vector<std::uint8_t> wb(0x4000);
    for (std::size_t i = 0; i < wb.size(); ++i) {
        wb[i] = std::uint8_t(i * 151 + (i >> 7) * 29 + 3);
        h->pc().poke8(wbAt.linear() + std::uint32_t(i), wb[i]);
    }
    h->pc().trace().enable(true);
    for (bool xorMode : {false, true}) {
        testing_support::noiseScreen(*h, xorMode ? 5 : 9);
        std::vector<std::uint8_t> want = testing_support::displayMemory(*h);
        if (xorMode) h->xorMode();
        for (const auto& z : sizes) {
            std::vector<std::uint8_t> src(std::size_t((z.srcMaxX / 8 + 1) * (z.srcMaxY + 1)));
            for (std::size_t i = 0; i < src.size(); ++i) src[i] = std::uint8_t(i * 73 + (i >> 2) * 41 + 0x5A);
            const host::Far bits = h->putBytes(src);
            for (unsigned orient = 0; orient < 8; ++orient) {
                const Drawn d = drawnBitmap(src, z.srcMaxX, z.srcMaxY, orient);
                for (Placement p : placements)
                    for (int shift = 0; shift < 8; ++shift, ++p.x) {
                        SCOPED_TRACE(std::string(p.name) + (xorMode ? ", XOR" : ", OR") + ", orient " +
                                     std::to_string(orient) + ", source " + std::to_string(z.srcMaxX + 1) + " x " +
                                     std::to_string(z.srcMaxY + 1) + ", offset " + std::to_string(shift));
                        h->setWindow(p.winX1, p.winY1, p.winX2, p.winY2);
                        h->setOrigin(p.orgX, p.orgY);
                        h->moveTo(p.x, p.y);
                        h->pc().trace().clear();
                        h->putBitmap(bits, d.rows, d.bytesPerRow, 0, 0, z.srcMaxX, z.srcMaxY, orient);
                        const auto writes = modelPut(want, wb, p, src, z.srcMaxX, z.srcMaxY, orient, xorMode);
                        ASSERT_EQ(testing_support::displayMismatch(*h, want), "");
                        ASSERT_EQ(h->workBuffer().value(), wb);
                        ASSERT_EQ(testing_support::traceLines(h->pc().trace()), writes);
                    }
            }
        }
    }
}

// Sources where the driver writes as it draws. A source in the WorkBuffer,
// apart from the parts the reorientation writes, turns as any other. A source
// in the frame-buffer window is read in the bank each row selects: row y of
// the screen draws the bytes of its own bank.
TEST_P(Bitmaps, SourcesInTheWorkBufferAndInTheWindow) {
    const host::Far wbAt = h->getWorkBuffer();
    std::vector<std::uint8_t> wb(0x4000);
    for (std::size_t i = 0; i < wb.size(); ++i) {
        wb[i] = std::uint8_t(i * 89 + 17);
        h->pc().poke8(wbAt.linear() + std::uint32_t(i), wb[i]);
    }
    testing_support::noiseScreen(*h, 4);
    std::vector<std::uint8_t> want = testing_support::displayMemory(*h);
    const Placement p = {"", 0, 0, 719, 695, 0, 0, 100, 50};
    for (unsigned orient = 1; orient < 8; ++orient) {
        // Turned from the second half, flipped from the first.
        const std::uint16_t from = orient < 4 ? 0x3000 : 0x1000;
        SCOPED_TRACE("orient " + std::to_string(orient) + " from WorkBuffer byte " + std::to_string(from));
        const std::vector<std::uint8_t> src(wb.begin() + from, wb.begin() + from + 6);
        const Drawn d = drawnBitmap(src, 9, 2, orient);
        h->moveTo(p.x, p.y);
        h->putBitmap({wbAt.seg, std::uint16_t(wbAt.off + from)}, d.rows, d.bytesPerRow, 0, 0, 9, 2, orient);
        modelPut(want, wb, p, src, 9, 2, orient, false);
        ASSERT_EQ(testing_support::displayMismatch(*h, want), "");
        ASSERT_EQ(h->workBuffer().value(), wb);
    }
    // 3 bytes by 6 rows from window offset F000h, past every row of the
    // screen, aligned and shifted, onto rows 200 to 205 (both banks).
    for (int x : {96, 99}) {
        SCOPED_TRACE("x " + std::to_string(x));
        const std::vector<std::uint8_t> vram = testing_support::displayMemory(*h);
        h->moveTo(x, 200);
        h->putBitmap({0xA000, 0xF000}, 6, 3, 0, 0, 0, 0, 0);
        for (int r = 0; r < 6; ++r) {
            const unsigned bank = ((200 + r) & 2) ? 0x10000 : 0;
            for (int px = 0; px < 24; ++px)
                if (vram[bank + 0xF000 + unsigned(3 * r + px / 8)] & (0x80 >> (px % 8)))
                    testing_support::setPixelOf(want, x + px, 200 + r, true);
        }
        ASSERT_EQ(testing_support::displayMismatch(*h, want), "");
    }
}

// Flips (codes 4 to 7) of a source in the WorkBuffer's second half that the
// flipped copy, built from byte 8192 on, overwrites as it goes: one row of
// the copy lands 1, 2 or 3 bytes past the source row it copies, so that the
// two overlap by the rest of the row; or the source's first 1, 2 or 3 bytes
// lie under the copy's last. The copy goes a byte at a time, each byte read
// after the bytes before it were written; the turn then reads the copy. The
// WorkBuffer and the screen against that model.
TEST_P(Bitmaps, FlipsOfASourceTheFlippedCopyOverlaps) {
    struct Case {
        int srcMaxX, srcMaxY, from;  // from: the source's WorkBuffer byte
    };
    // Row r of the copy lies (2r - rows + 1) x pitch - (from - 8192) bytes
    // past its source row: rows 3, 4, 3, 2 with pitches 4, 5, 3, 2.
    const Case cases[] = {
        {29, 2, 0x2005}, {29, 2, 0x2006}, {29, 2, 0x2007},  // 4 bytes a row, copy row 2: 3, 2, 1 past
        {37, 3, 0x2002}, {37, 3, 0x2003}, {37, 3, 0x2004},  // 5 bytes, copy row 2: 3, 2, 1 past
        {20, 2, 0x2003}, {20, 2, 0x2004}, {20, 2, 0x2005},  // 3 bytes, copy row 2: 3, 2, 1 past
        {15, 1, 0x2001},                                     // 2 bytes, copy row 1: 1 past
        {29, 2, 0x200B}, {29, 2, 0x200A}, {29, 2, 0x2009},  // 12 bytes from 8203 to 8201: 1, 2, 3 under the copy
    };
    const host::Far wbAt = h->getWorkBuffer();
    const Placement p = {"", 0, 0, 719, 695, 0, 0, 100, 50};
    testing_support::noiseScreen(*h, 6);
    std::vector<std::uint8_t> want = testing_support::displayMemory(*h);
    for (const Case& c : cases)
        for (unsigned orient = 4; orient < 8; ++orient) {
            SCOPED_TRACE("orient " + std::to_string(orient) + ", source " + std::to_string(c.srcMaxX + 1) + " x " +
                         std::to_string(c.srcMaxY + 1) + " from WorkBuffer byte " + std::to_string(c.from));
            std::vector<std::uint8_t> wb(0x4000);
            for (std::size_t i = 0; i < wb.size(); ++i) {
                wb[i] = std::uint8_t(i * 163 + 71 + (i >> 3));
                h->pc().poke8(wbAt.linear() + std::uint32_t(i), wb[i]);
            }
            const int pitch = c.srcMaxX / 8 + 1, rows = c.srcMaxY + 1;
            for (int r = 0; r < rows; ++r)
                for (int j = 0; j < pitch; ++j)
                    wb[std::size_t(0x2000 + r * pitch + j)] = wb[std::size_t(c.from + (rows - 1 - r) * pitch + j)];
            // The source the copy is the flip of, for the turn and the drawing.
            std::vector<std::uint8_t> seen;
            for (int r = rows; r-- > 0;)
                seen.insert(seen.end(), wb.begin() + 0x2000 + r * pitch, wb.begin() + 0x2000 + (r + 1) * pitch);
            const Drawn d = drawnBitmap(seen, c.srcMaxX, c.srcMaxY, orient);
            h->moveTo(p.x, p.y);
            h->putBitmap({wbAt.seg, std::uint16_t(wbAt.off + c.from)}, d.rows, d.bytesPerRow, 0, 0, c.srcMaxX,
                         c.srcMaxY, orient);
            modelPut(want, wb, p, seen, c.srcMaxX, c.srcMaxY, orient, false);
            ASSERT_EQ(h->workBuffer().value(), wb);
            ASSERT_EQ(testing_support::displayMismatch(*h, want), "");
        }
}

// A source that the turn itself overwrites: it starts inside the result's
// bytes and reaches past the area the turn clears, so each result byte
// reads the source as the clear and the bytes before it left it (at these
// places the quarter turns read bytes they wrote). The WorkBuffer against
// the rule: the area cleared, then every result byte in order gathered from
// the memory as it stands, and written where a pixel is set.
TEST_P(Bitmaps, TurnsOfASourceTheResultOverwrites) {
    struct Case {
        unsigned orient;
        int srcMaxX, srcMaxY, from;  // from: the source's WorkBuffer byte
    };
    const Case cases[] = {{1, 23, 47, 86}, {3, 23, 47, 88}, {1, 15, 95, 152}, {3, 15, 95, 150}, {2, 15, 95, 150}};
    const host::Far wbAt = h->getWorkBuffer();
    std::vector<std::uint8_t> start(0x4000);
    for (std::size_t i = 0; i < start.size(); ++i) start[i] = std::uint8_t(i * 151 + 29 + (i >> 4));
    for (const Case& c : cases) {
        SCOPED_TRACE("orient " + std::to_string(c.orient) + " from " + std::to_string(c.from));
        for (std::size_t i = 0; i < start.size(); ++i) h->pc().poke8(wbAt.linear() + std::uint32_t(i), start[i]);
        std::vector<std::uint8_t> want = start;
        const int w = c.srcMaxX + 1, ht = c.srcMaxY + 1, pitch = (w + 7) / 8;
        const int clearedWords = ((((w + 8) * (ht + 8)) & 0xFFFF) / 8 + 1) / 2 + 1;
        std::fill(want.begin(), want.begin() + 2 * clearedWords, 0);
        const bool quarter = c.orient != 2;
        const int outRows = quarter ? w : ht, outWidth = quarter ? ht : w;
        int to = 0;
        for (int y = 0; y < outRows; ++y)
            for (int x0 = 0; x0 < outWidth; x0 += 8, ++to) {
                std::uint8_t byte = 0;
                for (int x = x0; x < x0 + 8 && x < outWidth; ++x) {
                    const int sx = c.orient == 1 ? c.srcMaxX - y : c.orient == 3 ? y : c.srcMaxX - x;
                    const int sy = c.orient == 1 ? x : c.orient == 3 ? c.srcMaxY - x : c.srcMaxY - y;
                    if (want[std::size_t(c.from + sy * pitch + sx / 8)] & (0x80 >> (sx % 8)))
                        byte = std::uint8_t(byte | 0x80 >> (x - x0));
                }
                if (byte) want[std::size_t(to)] = byte;
            }
        h->moveTo(100, 50);
        h->putBitmap({wbAt.seg, std::uint16_t(wbAt.off + c.from)}, outRows, (outWidth + 7) / 8, 0, 0, c.srcMaxX,
                     c.srcMaxY, c.orient);
        ASSERT_EQ(h->workBuffer().value(), want);
    }
}

GM_ON_EACH_BACKEND(Bitmaps);

}  // namespace
