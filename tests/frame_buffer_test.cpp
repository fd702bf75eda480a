// Frame-buffer addressing against tables written out by hand from the
// layout (row y at 8000h x (y & 1) + 90 x (y >> 2), bank 1 when y & 2, each
// bank as the bank register takes it: 3Fh for bank 0, 7Fh for bank 1),
// rows past the screen included, the masks against the pixels they name, and
// the bank register values that drawing writes.
#include <memory>
#include <set>

#include "adapter/frame_buffer.h"
#include "tests/support/backends.h"

namespace {

using gm::u16;
using gm::u8;

struct Row {
    u16 y, offset;
    u8 bank;
};

// Every row of the first three groups of four, two in the middle, and the
// last screen rows with the twelve addressable rows below the screen.
const Row kRows[] = {
    {0, 0x0000, 0x3F},   {1, 0x8000, 0x3F},   {2, 0x0000, 0x7F},   {3, 0x8000, 0x7F},
    {4, 0x005A, 0x3F},   {5, 0x805A, 0x3F},   {6, 0x005A, 0x7F},   {7, 0x805A, 0x7F},
    {8, 0x00B4, 0x3F},   {9, 0x80B4, 0x3F},   {10, 0x00B4, 0x7F},  {11, 0x80B4, 0x7F},
    {100, 0x08CA, 0x3F}, {101, 0x88CA, 0x3F}, {347, 0x9E3C, 0x7F}, {348, 0x1E96, 0x3F},
    {692, 0x3CD2, 0x3F}, {693, 0xBCD2, 0x3F}, {694, 0x3CD2, 0x7F}, {695, 0xBCD2, 0x7F},
    {696, 0x3D2C, 0x3F}, {697, 0xBD2C, 0x3F}, {698, 0x3D2C, 0x7F}, {699, 0xBD2C, 0x7F},
    {700, 0x3D86, 0x3F}, {701, 0xBD86, 0x3F}, {702, 0x3D86, 0x7F}, {703, 0xBD86, 0x7F},
    {704, 0x3DE0, 0x3F}, {705, 0xBDE0, 0x3F}, {706, 0x3DE0, 0x7F}, {707, 0xBDE0, 0x7F},
};

TEST(FrameBuffer, RowTableAndBanksAsWrittenOut) {
    EXPECT_EQ(gm::kTableRows, 708);
    for (const Row& r : kRows) {
        SCOPED_TRACE("row " + std::to_string(r.y));
        EXPECT_EQ(gm::RowTable.row[r.y], r.offset);
        EXPECT_EQ(gm::rowOffset(r.y), r.offset);
        EXPECT_EQ(gm::rowBank(r.y), r.bank);
    }
}

// The row steps reach every row of the table, down from row 0 and up from
// row 707, writing only 3Fh and 7Fh to the bank register, and only when the
// bank changes.
TEST(FrameBuffer, RowStepsWalkTheTableBothWays) {
    auto pc = std::make_unique<sim::Machine>();
    auto d = std::make_unique<gm::Driver>();
    d->io.pc = pc.get();
    pc->trace().enable(true);
    auto check = [&](const gm::FramePos& c, u16 y) {
        for (const Row& r : kRows)
            if (r.y == y) {
                EXPECT_EQ(c.off, r.offset) << "row " << y;
                EXPECT_EQ(c.bank(), r.bank) << "row " << y;
            }
    };
    gm::FramePos c = gm::bytePos(0x0000, 0x3F);
    for (u16 y = 1; y < gm::kTableRows; ++y) {
        gm::rowDown(d->io, c);
        check(c, y);
    }
    for (u16 y = gm::kTableRows - 1; y-- > 0;) {
        gm::rowUp(d->io, c);
        check(c, y);
    }
    EXPECT_EQ(c.off, 0x0000);
    EXPECT_EQ(c.bp, 0x3F);
    // A bank change at every other step: 353 of the 707 down, 353 up.
    const auto& events = pc->trace().events();
    EXPECT_EQ(events.size(), 2u * 353);
    for (const sim::TraceEvent& e : events) {
        EXPECT_EQ(e.a, gm::kPortBank);
        EXPECT_TRUE(e.b == 0x3F || e.b == 0x7F) << unsigned(e.b);
    }
}

// The masks by what they mean: pixel x & 7 of a byte is bit 7 - (x & 7),
// LeftMask[a] the pixels a to 7 and RightMask[b] the pixels 0 to b, so
// that every span a ... b within one byte is LeftMask[a] & RightMask[b].
TEST(FrameBuffer, MasksAreThePixelsTheyName) {
    auto pixels = [](int first, int last) {
        unsigned m = 0;
        for (int i = first; i <= last; ++i) m |= 1u << (7 - i);
        return m;
    };
    for (int a = 0; a < 8; ++a) {
        SCOPED_TRACE("pixel " + std::to_string(a));
        EXPECT_EQ(gm::BitMask[a], pixels(a, a));
        EXPECT_EQ(gm::LeftMask[a], pixels(a, 7));
        EXPECT_EQ(gm::RightMask[a], pixels(0, a));
        for (int b = a; b < 8; ++b) EXPECT_EQ(gm::LeftMask[a] & gm::RightMask[b], pixels(a, b)) << "to " << b;
    }
}

class BankWrites : public testing_support::OnEachBackend {};

// While drawing, the bank register gets 3Fh for bank 0 and 7Fh for bank 1,
// never the bare bank 00h or 40h, from every kind of figure.
TEST_P(BankWrites, DrawingWritesOnlyThreeFAndSevenF) {
    auto h = fresh();
    h->openDisplay(2);
    h->setWindow(0, 0, 719, 695);
    h->pc().trace().enable(true);
    h->line(100, 0, 100, 695);
    h->line(10, 3, 600, 90);
    h->line(300, 20, 340, 670);
    h->line(0, 0, 200, 200);
    h->dashLine(10, 300, 710, 400);
    h->fillRect(3, 5, 60, 9);
    h->xorMode();
    h->invertRect(50, 50, 90, 54);
    h->fillRect(500, 500, 719, 695);
    h->orMode();
    h->textAt(h->putText("Bank"), 19, 301);
    h->strokeAt(h->putText("Ab"), 40, 400, 2);
    const std::vector<std::uint8_t> bits(16, 0xA5);
    h->moveTo(200, 201);
    h->putBitmap(h->putBytes(bits), 8, 2, 0, 0, 15, 7, 0);
    h->putBitmap(h->putBytes(bits), 16, 1, 3, 0, 15, 7, 1);
    h->oval(400, 300, 30, 20, 1);
    h->wideLine(100, 600, 300, 650, 9, 1);
    h->gridOffset(50, 3, 3);
    h->placeCursor(1, 355, 355);
    h->saveRect(0, 101, 719, 140);
    h->restoreRect();
    h->captureRows(2, 4);
    std::set<unsigned> values;
    for (const sim::TraceEvent& e : h->pc().trace().events())
        if (e.kind == sim::TraceEvent::Port && e.a == gm::kPortBank) values.insert(e.b);
    EXPECT_EQ(values, (std::set<unsigned>{0x3F, 0x7F}));
}

GM_ON_EACH_BACKEND(BankWrites);

}  // namespace
