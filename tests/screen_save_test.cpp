// Saving and restoring a screen rectangle, and copying rows out.
#include <algorithm>
#include <string>

#include "tests/support/backends.h"
#include "tests/support/screen.h"

namespace {

using testing_support::displayMemory;
using testing_support::displayMismatch;
using testing_support::displayRow;
using Bytes = std::vector<std::uint8_t>;

class ScreenSave : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        h = fresh();
        h->openDisplay(1);
        h->setWindow(0, 0, 719, 695);
        testing_support::noiseScreen(*h);
        before = displayMemory(*h);
    }
    Bytes workBuffer() { return *h->workBuffer(); }
    // Fills the WorkBuffer with a known byte, so that what a later call
    // leaves alone shows.
    void markWorkBuffer(std::uint8_t value) {
        const host::Far wb = h->getWorkBuffer();
        for (unsigned i = 0; i < 0x4000; ++i) h->pc().poke8(wb.linear() + i, value);
    }
    // The bytes of the rectangle's rows, from the byte holding x1 to the one
    // holding x2, as they were before.
    Bytes savedBytes(int x1, int y1, int x2, int y2) const {
        Bytes b;
        for (int y = y1; y <= y2; ++y)
            for (int i = x1 / 8; i <= x2 / 8; ++i) b.push_back(before[displayRow(y) + i]);
        return b;
    }
    std::unique_ptr<host::Host> h;
    Bytes before;
};

// The WorkBuffer holds the bytes row after row; after the screen is filled,
// the restore brings back exactly those bytes.
TEST_P(ScreenSave, SaveLayoutAndExactRestore) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::size_t bytes;  // rows x bytes per row
    } cases[] = {
        {"full-width band of 10 rows", 0, 0, 719, 9, 900},
        {"4 rows of 2 bytes, pixels 16 to 31", 16, 100, 31, 103, 8},
        {"x1 mod 8 = 4, x2 mod 8 = 1: the byte of x2 too", 12, 5, 17, 6, 4},
        {"x1 mod 8 = 7, x2 mod 8 = 0", 15, 200, 16, 200, 2},
        {"one pixel", 0, 0, 0, 0, 1},
        {"bottom right corner", 715, 693, 719, 695, 3},
        {"one byte wide, every row", 8, 0, 15, 695, 696},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->saveRect(c.x1, c.y1, c.x2, c.y2);
        const Bytes saved = savedBytes(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(saved.size(), c.bytes);
        const Bytes wb = workBuffer();
        EXPECT_EQ(Bytes(wb.begin(), wb.begin() + c.bytes), saved);
        h->fillRect(0, 0, 719, 695);
        h->restoreRect();
        Bytes expected(before.size(), 0);
        for (int y = 0; y < 696; ++y) std::fill_n(expected.begin() + displayRow(y), 90, 0xFF);
        for (int y = c.y1; y <= c.y2; ++y)
            for (int i = c.x1 / 8; i <= c.x2 / 8; ++i) expected[displayRow(y) + i] = before[displayRow(y) + i];
        Bytes now = displayMemory(*h);
        for (int y = 0; y < 696; ++y)
            for (int i = 0; i < 90; ++i)
                ASSERT_EQ(now[displayRow(y) + i], expected[displayRow(y) + i]) << "row " << y << " byte " << i;
        std::copy(before.begin(), before.end(), h->pc().adapter().vram());
    }
}

// One save is good for one restore; restore with no save does nothing.
TEST_P(ScreenSave, RestoreOnce) {
    h->restoreRect();
    EXPECT_EQ(displayMismatch(*h, before), "") << "no SaveRect since the load";
    h->saveRect(0, 0, 719, 9);
    h->clearRect(0, 0, 719, 9);
    h->restoreRect();
    EXPECT_EQ(displayMismatch(*h, before), "");
    h->clearRect(0, 0, 719, 9);
    const Bytes cleared = displayMemory(*h);
    h->restoreRect();
    EXPECT_EQ(displayMismatch(*h, cleared), "") << "a second restore changes nothing";
}

// The corners are device pixels: window, origin, scale and write mode do not
// move or change what is saved and restored.
TEST_P(ScreenSave, DeviceCoordinatesWhateverTheMapping) {
    h->setWindow(100, 100, 200, 200);
    h->setOrigin(-40, 300);
    h->setScale(3);
    h->xorMode();
    h->saveRect(16, 100, 31, 103);
    const Bytes wb = workBuffer();
    EXPECT_EQ(Bytes(wb.begin(), wb.begin() + 8), savedBytes(16, 100, 31, 103));
    h->setWindow(0, 0, 719, 695);
    h->setScale(1);
    h->setOrigin(0, 0);
    h->fillRect(0, 90, 719, 110);  // XOR: inverts the band
    h->restoreRect();
    const Bytes now = displayMemory(*h);
    for (int y = 100; y <= 103; ++y)
        for (int i = 2; i <= 3; ++i) EXPECT_EQ(now[displayRow(y) + i], before[displayRow(y) + i]);
    EXPECT_EQ(now[displayRow(100) + 4], std::uint8_t(~before[displayRow(100) + 4])) << "outside stays inverted";
}

// The parts that fit: the screen cuts the corners, the WorkBuffer the rows;
// reversed corners save nothing. The host's write guard fails any write
// outside the WorkBuffer, the frame buffer and the result cells.
TEST_P(ScreenSave, SaveKeepsToTheScreenAndTheWorkBuffer) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        int sx1, sy1, sx2, sy2;  // what is saved; sx1 > sx2 for nothing
    } cases[] = {
        {"the whole screen: the first 182 rows", 0, 0, 719, 695, 0, 0, 719, 181},
        {"corners off the screen", -20, 690, 30, 720, 0, 690, 30, 695},
        {"left and above the screen", -100, -100, 7, 3, 0, 0, 7, 3},
        {"wholly off the screen", 720, 0, 800, 10, 1, 0, 0, 0},
        {"x reversed", 40, 10, 30, 20, 1, 0, 0, 0},
        {"y reversed", 30, 20, 40, 10, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        markWorkBuffer(0xA5);
        h->saveRect(c.x1, c.y1, c.x2, c.y2);
        Bytes saved;
        if (c.sx1 <= c.sx2) saved = savedBytes(c.sx1, c.sy1, c.sx2, c.sy2);
        const Bytes wb = workBuffer();
        EXPECT_EQ(Bytes(wb.begin(), wb.begin() + saved.size()), saved);
        EXPECT_TRUE(std::all_of(wb.begin() + saved.size(), wb.end(), [](auto b) { return b == 0xA5; }))
            << "the rest of the WorkBuffer is left alone";
        h->clearRect(0, 0, 719, 695);
        h->restoreRect();
        const Bytes now = displayMemory(*h);
        for (int y = 0; y < 696; ++y)
            for (int i = 0; i < 90; ++i) {
                const bool kept = c.sx1 <= c.sx2 && y >= c.sy1 && y <= c.sy2 && i >= c.sx1 / 8 && i <= c.sx2 / 8;
                ASSERT_EQ(now[displayRow(y) + i], kept ? before[displayRow(y) + i] : 0) << "row " << y << " byte " << i;
            }
        std::copy(before.begin(), before.end(), h->pc().adapter().vram());
    }
}

// Whatever the WorkBuffer holds at the restore is written back: here the
// rows a capture put there.
TEST_P(ScreenSave, RestoreWritesWhatTheWorkBufferHolds) {
    h->saveRect(0, 300, 719, 301);
    h->captureRows(10, 2);
    h->restoreRect();
    const Bytes now = displayMemory(*h);
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 90; ++i) EXPECT_EQ(now[displayRow(300 + r) + i], before[displayRow(10 + r) + i]);
}

// Rectangles from every bit and byte of a word, of every byte count from 1
// to 5 and of whole rows, starting on each of the four kinds of row (bank
// and half of the window): the WorkBuffer holds exactly the saved bytes and
// nothing more, and the restore over another screen puts exactly those back.
TEST_P(ScreenSave, EveryStartAndWidth) {
    for (int y1 = 0; y1 < 4; ++y1)
        for (int x1 = 0; x1 < 16; x1 += 3)
            for (int bytes : {1, 2, 3, 4, 5, 90}) {
                const int x2 = bytes == 90 ? 719 : std::max(x1, x1 / 8 * 8 + 8 * (bytes - 1) + (5 * x1 + bytes) % 8);
                const int y2 = y1 + 1 + x1 % 3;
                SCOPED_TRACE("x " + std::to_string(x1) + " to " + std::to_string(x2) + ", y " + std::to_string(y1) +
                             " to " + std::to_string(y2));
                markWorkBuffer(0xA5);
                h->saveRect(x1, y1, x2, y2);
                const Bytes saved = savedBytes(x1, y1, x2, y2);
                const Bytes wb = workBuffer();
                ASSERT_EQ(Bytes(wb.begin(), wb.begin() + saved.size()), saved);
                ASSERT_TRUE(std::all_of(wb.begin() + saved.size(), wb.end(), [](auto b) { return b == 0xA5; }));
                testing_support::noiseScreen(*h, 2);
                Bytes expected = displayMemory(*h);
                for (int y = y1; y <= y2; ++y)
                    for (int i = x1 / 8; i <= x2 / 8; ++i) expected[displayRow(y) + i] = before[displayRow(y) + i];
                h->restoreRect();
                ASSERT_EQ(displayMismatch(*h, expected), "");
                std::copy(before.begin(), before.end(), h->pc().adapter().vram());
            }
}

// An arrow shown inside the rectangle is saved with it and comes back.
TEST_P(ScreenSave, ArrowInsideASavedRectangle) {
    h->placeCursor(1, 100, 100);
    const Bytes withArrow = displayMemory(*h);
    h->saveRect(90, 95, 130, 130);
    h->clearRect(90, 95, 130, 130);
    h->restoreRect();
    EXPECT_EQ(displayMismatch(*h, withArrow), "");
}

TEST_P(ScreenSave, CaptureRows) {
    struct Case {
        const char* name;
        int first, count;
        int copied, zero;  // rows copied from first on, then zero rows
    } cases[] = {
        {"row 0 only", 0, 1, 1, 0},
        {"cut at the bottom", 690, 10, 6, 4},
        {"the last row", 695, 1, 1, 0},
        {"182 rows", 300, 182, 182, 0},
        {"beyond 182: what fits", 0, 500, 182, 0},
        {"count beyond 182 near the bottom", 600, 0xFFFF, 96, 86},
        {"first row below the screen", 700, 5, 0, 5},
        {"first row far below", 0xFFFF, 3, 0, 3},
        {"no rows", 100, 0, 0, 0},
    };
    const host::Far wb = h->getWorkBuffer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        markWorkBuffer(0xA5);
        const host::CaptureInfo info = h->captureRows(c.first, c.count);
        EXPECT_EQ(info.off, wb.off);
        EXPECT_EQ(info.seg, wb.seg);
        EXPECT_EQ(info.bytesPerRow, 90);
        const Bytes buf = workBuffer();
        for (int r = 0; r < c.copied; ++r)
            for (int i = 0; i < 90; ++i)
                ASSERT_EQ(buf[r * 90 + i], before[displayRow(c.first + r) + i]) << "row " << r << " byte " << i;
        const auto zeroFrom = buf.begin() + c.copied * 90, restFrom = zeroFrom + c.zero * 90;
        EXPECT_TRUE(std::all_of(zeroFrom, restFrom, [](auto b) { return b == 0; }));
        EXPECT_TRUE(std::all_of(restFrom, buf.end(), [](auto b) { return b == 0xA5; }))
            << "the rest of the WorkBuffer is left alone";
    }
    EXPECT_EQ(displayMismatch(*h, before), "") << "the screen is only read";
}

// With no WorkBuffer (before OpenDisplay), nothing is saved or copied and
// nothing is written at segment 0; the record says there is none.
TEST_P(ScreenSave, NoWorkBuffer) {
    auto bare = fresh();
    bare->saveRect(0, 0, 719, 9);
    bare->restoreRect();
    const host::CaptureInfo info = bare->captureRows(0, 10);
    EXPECT_EQ(info.off, 0);
    EXPECT_EQ(info.seg, 0);
    EXPECT_EQ(info.bytesPerRow, 90);
}

GM_ON_EACH_BACKEND(ScreenSave);

}  // namespace
