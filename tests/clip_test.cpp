// World lines: the current position, the cut at the window, the mapping.
#include "tests/support/backends.h"
#include "tests/support/screen.h"

namespace {

using testing_support::litPixels;
using testing_support::PixelSet;

class Clip : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        h = fresh();
        h->openDisplay(8);
        h->setWindow(0, 0, 100, 100);
    }
    // What a line inside the window, not cut, draws on a clean screen.
    PixelSet uncut(int x1, int y1, int x2, int y2) {
        auto ref = fresh();
        ref->openDisplay(1);
        ref->setWindow(0, 0, 719, 695);
        ref->line(x1, y1, x2, y2);
        return litPixels(*ref);
    }
    std::unique_ptr<host::Host> h;
};

// A line given in world coordinates, and the device line its cut leaves.
struct CutCase {
    const char* name;
    int x1, y1, x2, y2;      // given
    int cx1, cy1, cx2, cy2;  // the device line the cut leaves
};

TEST_P(Clip, CutEndsMatchTheWorkedExamples) {
    const CutCase cases[] = {
        {"outcode 5, top edge first", -10, -20, 50, 40, 10, 0, 50, 40},
        {"quotient truncates toward zero", -1, 1, 1, 0, 0, 1, 1, 0},
        {"ends exchanged, right edge", 50, 50, 150, 60, 100, 55, 50, 50},
        {"bottom edge", 20, 50, 40, 150, 20, 50, 30, 100},
        {"both ends outside", -50, 50, 150, 52, 0, 50, 100, 52},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::clearScreen(*h);
        h->line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(litPixels(*h), uncut(c.cx1, c.cy1, c.cx2, c.cy2));
    }
}

TEST_P(Clip, AxisParallelLinesInEitherDirection) {
    h->line(30, 90, 30, -40);
    EXPECT_EQ(litPixels(*h), uncut(30, 0, 30, 90));
    testing_support::clearScreen(*h);
    h->line(130, 7, -5, 7);
    EXPECT_EQ(litPixels(*h), uncut(0, 7, 100, 7));
    testing_support::clearScreen(*h);
    h->line(101, 7, 101, 50);  // just right of the window
    h->line(0, 101, 50, 101);  // just below it
    EXPECT_TRUE(litPixels(*h).empty());
}

TEST_P(Clip, CurrentPositionMovesToTheUncutEnd) {
    h->lineRel(0, 0);  // at (0, 0), inside: one pixel
    EXPECT_EQ(litPixels(*h), (PixelSet{{0, 0}}));
    h->line(5, 5, 5, 5);
    h->lineRel(0, 0);  // still at (5, 5)
    EXPECT_EQ(litPixels(*h), (PixelSet{{0, 0}, {5, 5}}));

    testing_support::clearScreen(*h);
    h->line(-50, -50, -40, -40);  // wholly outside, nothing drawn
    EXPECT_TRUE(litPixels(*h).empty());
    h->lineRel(45, 45);  // from (-40, -40) to (5, 5)
    EXPECT_EQ(litPixels(*h), uncut(0, 0, 5, 5));

    testing_support::clearScreen(*h);
    h->moveTo(200, 200);
    h->lineRel(0, 0);  // outside: nothing
    h->moveRel(-150, -150);
    h->lineRel(0, 0);
    EXPECT_EQ(litPixels(*h), (PixelSet{{50, 50}}));
}

TEST_P(Clip, PositionWrapsAtSixteenBits) {
    h->setWindow(-32768, 32757, -32758, 32767);
    h->setOrigin(40, 30);
    h->moveTo(32767, -32768);
    h->moveRel(1, -1);  // (-32768, 32767)
    h->lineRel(0, 0);
    EXPECT_EQ(litPixels(*h), (PixelSet{{40, 40}}));
}

TEST_P(Clip, ScaleReducesBothEndsBeforeDrawing) {
    h->setScale(4);
    h->line(0, 0, 3, 1);  // both ends map to (0, 0)
    EXPECT_EQ(litPixels(*h), (PixelSet{{0, 0}}));
    testing_support::clearScreen(*h);
    h->setWindow(100, 0, 719, 695);
    h->setOrigin(10, 0);
    for (int x = 100; x <= 104; ++x) h->line(x, 8, x, 8);
    EXPECT_EQ(litPixels(*h), (PixelSet{{10, 2}, {11, 2}}));
}

TEST_P(Clip, DashedLines) {
    h->setScale(4);
    h->dashLine(0, 0, 3, 1);  // ends coincide: a solid pixel
    EXPECT_EQ(litPixels(*h), (PixelSet{{0, 0}}));
    h->setScale(1);

    testing_support::clearScreen(*h);
    h->moveTo(0, 3);
    h->dashLineRel(5, 0);
    h->dashLineRel(5, 0);  // the pattern starts afresh at the joint
    PixelSet chain;
    for (int x : {0, 1, 4, 5, 6, 9, 10}) chain.insert({x, 3});
    EXPECT_EQ(litPixels(*h), chain);

    testing_support::clearScreen(*h);
    h->dashLine(-10, 20, 9, 20);  // cut at x = 0, pattern from the cut end
    PixelSet cut;
    for (int x : {0, 1, 4, 5, 8, 9}) cut.insert({x, 20});
    EXPECT_EQ(litPixels(*h), cut);
}

// The window's maximum edges belong to it: lines along them, cut onto them
// or ending at the corner are drawn, solid and dashed; one unit further out
// nothing is.
TEST_P(Clip, LinesOnTheMaximumEdgesAreDrawn) {
    h->setWindow(20, 30, 120, 130);  // device = world - (20, 30)
    const CutCase cases[] = {
        {"along winXMax", 120, 40, 120, 60, 100, 10, 100, 30},
        {"along winYMax", 45, 130, 25, 130, 5, 100, 25, 100},
        {"into the corner", 100, 110, 140, 150, 80, 80, 100, 100},
        {"the corner alone", 120, 130, 120, 130, 100, 100, 100, 100},
        {"cut onto winXMax at one point", 150, 60, 120, 90, 100, 60, 100, 60},
        {"cut onto winYMax", 60, 160, 90, 100, 55, 100, 70, 70},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::clearScreen(*h);
        h->line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(litPixels(*h), uncut(c.cx1, c.cy1, c.cx2, c.cy2));
    }
    testing_support::clearScreen(*h);
    h->dashLine(25, 130, 45, 130);
    PixelSet dashes;
    for (int x : {5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 25}) dashes.insert({x, 100});
    EXPECT_EQ(litPixels(*h), dashes) << "dashed along winYMax";
    testing_support::clearScreen(*h);
    h->dashLine(120, 40, 120, 44);
    EXPECT_EQ(litPixels(*h), (PixelSet{{100, 10}, {100, 11}, {100, 14}})) << "dashed along winXMax";
    testing_support::clearScreen(*h);
    h->line(121, 40, 121, 60);
    h->line(25, 131, 45, 131);
    h->dashLine(121, 40, 121, 60);
    h->dashLine(25, 131, 45, 131);
    h->line(119, 131, 121, 129);  // meets the window at its corner only
    EXPECT_EQ(litPixels(*h), (PixelSet{{100, 100}})) << "one unit outside";
}

// Differences beyond 16 bits give a quotient that does not fit: the segment
// is dropped, the call returns normally and the position still moves.
TEST_P(Clip, QuotientBeyondSixteenBitsDrawsNothing) {
    h->line(-32768, 0, 32767, 1);
    h->line(0, -32768, 1, 32767);
    EXPECT_TRUE(litPixels(*h).empty());
    h->lineRel(-32767, 0);  // from (1, 32767)
    h->moveTo(3, 3);
    h->lineRel(0, 0);
    EXPECT_EQ(litPixels(*h), (PixelSet{{3, 3}}));
}

GM_ON_EACH_BACKEND(Clip);

}  // namespace
