// Text in the stroke font: strokes through LineRel, sizes, the downward
// direction, bars, the bitmap path at size 1, the alternate-glyph marker and
// the zero-terminated forms.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/backends.h"
#include "tests/support/screen.h"
#include "tests/support/trace_text.h"
#include "text/stroke_font.h"

namespace {

using host::i16;
using testing_support::litPixels;
using testing_support::PixelSet;

// A glyph's stroke words replayed as host calls of LineRel and MoveRel from
// the position, each unit m world units.
void replayGlyph(host::Host& h, unsigned code, bool alternate, int m) {
    for (const std::uint16_t* w = gm::strokeList(std::uint8_t(code), alternate); *w; ++w) {
        const int dx = std::int16_t(gm::strokeDx(*w) * m), dy = std::int16_t(gm::strokeDy(*w) * m);
        if (gm::strokeDraws(*w)) h.lineRel(dx, dy);
        else h.moveRel(dx, dy);
    }
}

class StrokeText : public testing_support::OnEachBackend {
protected:
    void SetUp() override {
        h = fresh();
        h->openDisplay(4);
        h->setWindow(0, 0, 719, 695);
    }
    void strokeAt(const std::string& s, int x, int y, int size) { h->strokeAt(h->putText(s), x, y, size); }
    void marker() { h->strokeAt(h->putBytes(std::vector<std::uint8_t>{0x00, 0xFF}), 0, 0, 2); }

    // What a glyph should draw: its stroke words replayed as host calls of
    // MoveRel and LineRel from (x, y), each unit m world units.
    void replay(unsigned code, bool alternate, int x, int y, int m) {
        h->moveTo(x, y);
        replayGlyph(*h, code, alternate, m);
    }
    // The screen that the calls of draw leave on a cleared screen.
    template <class Draw>
    PixelSet screenOf(Draw draw) {
        const auto kept = testing_support::displayMemory(*h);
        testing_support::clearScreen(*h);
        draw();
        PixelSet s = litPixels(*h);
        std::copy(kept.begin(), kept.end(), h->pc().adapter().vram());
        return s;
    }
    // The position, seen as the one pixel that LineRel(0, 0) draws there.
    PixelSet positionPixel() {
        return screenOf([&] { h->lineRel(0, 0); });
    }
    static int width(const PixelSet& s) {
        int lo = 10000, hi = -1;
        for (auto [x, y] : s) lo = std::min(lo, x), hi = std::max(hi, x);
        return hi - lo + 1;
    }
    std::unique_ptr<host::Host> h;
};

TEST_P(StrokeText, GlyphsDrawTheirStrokes) {
    for (unsigned code : {0x41u, 0x67u, 0x2Cu, 0x7Fu, 0x05u, 0x12u}) {
        for (int size : {2, 3, 4}) {
            SCOPED_TRACE("code " + std::to_string(code) + " size " + std::to_string(size));
            const PixelSet got = screenOf([&] { strokeAt(std::string(1, char(code)), 300, 300, size); });
            EXPECT_FALSE(got.empty());
            EXPECT_EQ(got, screenOf([&] { replay(code, false, 300, 300, size); }));
        }
    }
}

// Size 1 at scale 1 is the bitmap font, but for a single character of 20h
// or below, which takes the stroke path.
TEST_P(StrokeText, SizeOneAtScaleOneIsTheBitmapFont) {
    EXPECT_EQ(screenOf([&] { strokeAt("AB", 40, 50, 1); }), screenOf([&] { h->textAt(h->putText("AB"), 40, 50); }));
    EXPECT_EQ(screenOf([&] { strokeAt("!", 40, 50, 1); }), screenOf([&] { h->textAt(h->putText("!"), 40, 50); }));
    EXPECT_EQ(screenOf([&] { h->moveTo(40, 50), h->strokeRel(h->putText("Rel"), 4, 4, 1); }),
              screenOf([&] { h->moveTo(40, 50), h->textRel(h->putText("Rel"), 4, 4); }));
    const PixelSet symbol = screenOf([&] { strokeAt("\x05", 40, 50, 1); });
    EXPECT_FALSE(symbol.empty());
    EXPECT_EQ(symbol, screenOf([&] { replay(0x05, false, 40, 50, 1); }));
    EXPECT_EQ(screenOf([&] { strokeAt("AB", 40, 50, -1); }).empty(), false) << "-1 is not the bitmap path";
    EXPECT_NE(screenOf([&] { strokeAt("AB", 40, 50, -1); }), screenOf([&] { strokeAt("AB", 40, 50, 1); }));
}

// A straight run of pixels from (x0, y0) to (x1, y1), both ends included:
// along an axis or at 45 degrees, where every line rule draws the same.
void addStraight(PixelSet& s, int x0, int y0, int x1, int y1) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    ASSERT_TRUE(x0 == x1 || y0 == y1 || std::abs(x1 - x0) == std::abs(y1 - y0));
    for (int k = 0; k <= n; ++k) s.insert({x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n});
}

// The telling stroke glyphs written out by hand from their moves, not from
// the driver's tables: capital A and the comma at size 2; the symbol 00h and
// its alternate at size 1, whose slanted strokes are worked out by the line
// rule (e = 2dy - dx, the minor step only when e > 0).
TEST_P(StrokeText, TellingGlyphsOnTheScreen) {
    PixelSet a;  // D(0,-6) D(1,-1) D(2,0) D(1,1) D(0,6) M(0,-3) D(-4,0), doubled
    addStraight(a, 100, 100, 100, 88);
    addStraight(a, 100, 88, 102, 86);
    addStraight(a, 102, 86, 106, 86);
    addStraight(a, 106, 86, 108, 88);
    addStraight(a, 108, 88, 108, 100);
    addStraight(a, 108, 94, 100, 94);
    EXPECT_EQ(screenOf([&] { strokeAt("A", 100, 100, 2); }), a);

    PixelSet comma;  // M(2,0) D(2,-2) D(-1,0) D(0,1), doubled
    addStraight(comma, 204, 100, 208, 96);
    addStraight(comma, 208, 96, 206, 96);
    addStraight(comma, 206, 96, 206, 98);
    EXPECT_EQ(screenOf([&] { strokeAt(",", 200, 100, 2); }), comma);

    // D(8,0) D(-8,-3) D(0,3): the slant from (300, 97) to (308, 100).
    PixelSet symbol{{301, 97}, {302, 98}, {303, 98}, {304, 98}, {305, 99}, {306, 99}, {307, 100}};
    addStraight(symbol, 300, 100, 308, 100);
    addStraight(symbol, 300, 97, 300, 100);
    EXPECT_EQ(screenOf([&] { strokeAt(std::string(1, '\0'), 300, 100, 1); }), symbol);

    // D(12,0) D(-12,-6) D(0,6): the slant from (400, 94) down one row
    // every two columns.
    PixelSet alternate;
    addStraight(alternate, 400, 100, 412, 100);
    addStraight(alternate, 400, 94, 400, 100);
    for (int x = 0; x <= 12; ++x) alternate.insert({400 + x, 94 + x / 2});
    EXPECT_EQ(screenOf([&] {
                  marker();
                  strokeAt(std::string(1, '\0'), 400, 100, 1);
              }),
              alternate);
}

TEST_P(StrokeText, SizeThreeLetterL) {
    strokeAt("LL", 100, 200, 3);
    PixelSet expected;
    for (int x0 : {100, 124})
        for (int k = 0; k <= 21; ++k) expected.insert({x0, 200 - k}), expected.insert({x0 + std::min(k, 12), 200});
    EXPECT_EQ(litPixels(*h), expected);
    EXPECT_EQ(positionPixel(), (PixelSet{{100, 200}}));
}

// A negative size runs downward: each character 10 units lower, upright.
TEST_P(StrokeText, NegativeSizeRunsDownward) {
    const PixelSet down = screenOf([&] { strokeAt("AB", 100, 100, -2); });
    EXPECT_EQ(down, screenOf([&] {
                  strokeAt("A", 100, 100, 2);
                  strokeAt("B", 100, 120, 2);
              }));
    strokeAt("AB", 100, 100, -2);
    EXPECT_EQ(positionPixel(), (PixelSet{{100, 100}})) << "the position is the start point again";
    // After a comma the next character stands m units further right.
    EXPECT_EQ(screenOf([&] { strokeAt(",B", 100, 100, -2); }), screenOf([&] {
                  strokeAt(",", 100, 100, 2);
                  strokeAt("B", 102, 120, 2);
              }));
}

TEST_P(StrokeText, BarOverTheCell) {
    const PixelSet barred = screenOf([&] { strokeAt("\xC1", 100, 100, 2); });
    EXPECT_EQ(barred, screenOf([&] {
                  h->line(100, 84, 116, 84);
                  strokeAt("A", 100, 100, 2);
              }));
    strokeAt("\xC1", 100, 100, 2);
    EXPECT_EQ(positionPixel(), (PixelSet{{100, 100}}));
}

TEST_P(StrokeText, SizeZeroDrawsNothingButMoves) {
    strokeAt("AB", 100, 100, 0);
    h->strokeRel(h->putText("AB"), 7, 3, 0);
    EXPECT_TRUE(litPixels(*h).empty());
    EXPECT_EQ(positionPixel(), (PixelSet{{107, 103}}));
}

// The marker 00h FFh makes the next character below 20h an alternate.
TEST_P(StrokeText, MarkerChoosesTheAlternate) {
    const PixelSet normal = screenOf([&] { strokeAt(std::string(1, '\0'), 100, 100, 2); });
    EXPECT_EQ(width(normal), 17);
    const PixelSet alternate = screenOf([&] {
        marker();
        strokeAt(std::string(1, '\0'), 100, 100, 2);
    });
    EXPECT_EQ(width(alternate), 25);
    EXPECT_EQ(alternate, screenOf([&] { replay(0x00, true, 100, 100, 2); }));
    EXPECT_EQ(screenOf([&] { strokeAt(std::string(1, '\0'), 100, 100, 2); }), normal) << "the flag served once";
}

TEST_P(StrokeText, MarkerMovesNothing) {
    h->moveTo(33, 44);
    marker();
    EXPECT_TRUE(litPixels(*h).empty());
    EXPECT_EQ(positionPixel(), (PixelSet{{33, 44}}));
}

// Whatever the next call of the four entries does, the flag is gone after it.
TEST_P(StrokeText, TheFlagServesTheNextCallOnly) {
    const std::string zero(1, '\0');
    struct Case {
        const char* name;
        std::function<void()> next;
    } cases[] = {
        {"a printable first character", [&] { strokeAt("AB", 200, 200, 2); }},
        {"the bitmap path", [&] { strokeAt("AB", 200, 200, 1); }},
        {"an empty string", [&] { strokeAt("", 200, 200, 2); }},
        {"size 0", [&] { strokeAt(zero, 200, 200, 0); }},
        {"StrokeRel", [&] { h->strokeRel(h->putText("A"), 1, 1, 2); }},
        {"StrokeAtZ", [&] { h->strokeAtZ(9, h->putTextZ("A"), 200, 200, 2); }},
        {"StrokeRelZ", [&] { h->strokeRelZ(9, h->putTextZ("A"), 1, 1, 2); }},
    };
    const PixelSet normal = screenOf([&] { strokeAt(zero, 100, 100, 2); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marker();
        c.next();
        EXPECT_EQ(screenOf([&] { strokeAt(zero, 100, 100, 2); }), normal);
    }
    // The flag serves only the first character of the string.
    marker();
    EXPECT_EQ(screenOf([&] { strokeAt(std::string("\0\0", 2), 100, 100, 2); }), screenOf([&] {
                  replay(0x00, true, 100, 100, 2);
                  replay(0x00, false, 100, 100, 2);
              }));
    // Bitmap-font entries leave the flag to the next stroke call.
    marker();
    h->textAt(h->putText("A"), 300, 300);
    EXPECT_EQ(screenOf([&] { strokeAt(zero, 100, 100, 2); }), screenOf([&] { replay(0x00, true, 100, 100, 2); }));
}

TEST_P(StrokeText, StrokeRelGivenTheMarkerBytesOnlyMoves) {
    h->moveTo(50, 60);
    h->strokeRel(h->putBytes(std::vector<std::uint8_t>{0x00, 0xFF}), 5, 6, 2);
    EXPECT_TRUE(litPixels(*h).empty());
    EXPECT_EQ(positionPixel(), (PixelSet{{55, 66}}));
    EXPECT_EQ(width(screenOf([&] { strokeAt(std::string(1, '\0'), 100, 100, 2); })), 17) << "no flag was set";
}

TEST_P(StrokeText, ZeroTerminatedForms) {
    h->moveTo(95, 100);
    h->strokeRelZ(80, h->putTextZ("Hi"), 5, 0, 2);
    EXPECT_EQ(litPixels(*h), screenOf([&] { strokeAt("Hi", 100, 100, 2); }));
    EXPECT_EQ(positionPixel(), (PixelSet{{100, 100}}));
    testing_support::clearScreen(*h);
    h->strokeAtZ(1, h->putTextZ("Hello"), 30, 40, 3);  // maxLen 1: two characters
    EXPECT_EQ(litPixels(*h), screenOf([&] { strokeAt("He", 30, 40, 3); }));
    EXPECT_EQ(positionPixel(), (PixelSet{{30, 40}}));
}

// The Z forms copy at every scale and draw through the mapping.
TEST_P(StrokeText, ScaledThroughTheMapping) {
    h->setScale(2);
    h->setWindow(0, 0, 1439, 1391);
    const PixelSet scaled = screenOf([&] { h->strokeAtZ(80, h->putTextZ("AB"), 200, 200, 1); });
    EXPECT_FALSE(scaled.empty());
    EXPECT_EQ(scaled, screenOf([&] {
                  replay('A', false, 200, 200, 1);
                  replay('B', false, 208, 200, 1);
              }));
}

// A copy writes only the length byte and the characters copied, so the
// TextBuffer keeps earlier characters past them; and at scale 2 the bitmap
// Z forms do not copy at all. An empty copy over an earlier FFh is the
// marker string.
TEST_P(StrokeText, TextBufferKeepsWhatACopyDoesNotWrite) {
    h->strokeAtZ(80, h->putTextZ("\xFF"), 300, 300, 2);  // leaves FFh in byte 1
    h->setScale(2);
    h->textAtZ(80, h->putTextZ("AB"), 0, 0);  // no copy at scale 2
    h->setScale(1);
    h->strokeAtZ(80, h->putTextZ(""), 0, 0, 2);  // length 0, byte 1 still FFh
    EXPECT_EQ(width(screenOf([&] { strokeAt(std::string(1, '\0'), 100, 100, 2); })), 25);
    h->textAtZ(80, h->putTextZ("AB"), 0, 0);  // at scale 1 the copy overwrites byte 1
    h->strokeAtZ(80, h->putTextZ(""), 0, 0, 2);
    EXPECT_EQ(width(screenOf([&] { strokeAt(std::string(1, '\0'), 100, 100, 2); })), 17);
}

// Strokes are clipped one by one: a string across the window's edge keeps
// what lies inside.
TEST_P(StrokeText, ClippedStrokeByStroke) {
    h->setWindow(0, 0, 110, 695);
    const PixelSet cut = screenOf([&] { strokeAt("HHH", 90, 100, 2); });
    h->setWindow(0, 0, 719, 695);
    PixelSet inside;
    for (auto p : screenOf([&] { strokeAt("HHH", 90, 100, 2); }))
        if (p.first <= 110) inside.insert(p);
    EXPECT_EQ(cut, inside);
}

// Strokes with both ends in the window at scale 1 skip the world path: the
// screen and the bank-register writes in their order are still those of
// each stroke's LineRel, for text inside the window, cut by its edges, in a
// window moved away from the device's corner, and in XOR mode.
TEST_P(StrokeText, StrokesAreTheirLineRelCalls) {
    struct Case {
        const char* what;
        bool xorMode;
        i16 winX1, winY1, winX2, winY2, orgX, orgY;
        i16 x, y, size;
    };
    const Case cases[] = {
        {"inside, size 4", false, 0, 0, 719, 695, 0, 0, 20, 300, 4},
        {"inside, size 2, XOR", true, 0, 0, 719, 695, 0, 0, 30, 40, 2},
        {"cut by the left and top edges", true, 100, 100, 719, 695, 100, 100, 90, 120, 3},
        {"cut by the right edge", false, 0, 0, 719, 695, 0, 0, 600, 400, 5},
        {"a window moved, with an origin", true, -400, -300, -100, 0, 200, 300, -420, -100, 3},
        {"downward, cut by the bottom edge", false, 0, 0, 719, 420, 0, 0, 300, 100, -3},
    };
    const std::string text = "Stroke, {text} 0123 !|/\\ gjpqy_";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto reference = fresh();
        reference->openDisplay(4);
        for (auto* g : {h.get(), reference.get()}) {
            g->setWindow(c.winX1, c.winY1, c.winX2, c.winY2);
            g->setOrigin(c.orgX, c.orgY);
            testing_support::noiseScreen(*g, 9);
            if (c.xorMode) g->xorMode();
            testing_support::traceFromNow(g->pc().trace());
        }
        h->strokeAt(h->putText(text), c.x, c.y, c.size);
        // Downward, each character 10 units below the last at the same x.
        const int m = std::abs(c.size);
        reference->moveTo(c.x, c.y);
        for (char ch : text) {
            replayGlyph(*reference, std::uint8_t(ch), false, m);
            if (c.size < 0) reference->moveRel(-8 * m, 10 * m);
        }
        EXPECT_EQ(testing_support::traceLines(h->pc().trace()), testing_support::traceLines(reference->pc().trace()));
        EXPECT_EQ(testing_support::displayMismatch(*h, testing_support::displayMemory(*reference)), "");
        h = fresh();
        h->openDisplay(4);
    }
}

// The glyphs whose strokes' ends reach farthest left, right, up and down
// from where they start (main or alternate), each alone at size 2 with the
// window's edge on that side swept across its far point a pixel at a time,
// the window mapped into the screen's middle so that a stroke drawn past
// its edge would show: each draws what its LineRel calls draw.
TEST_P(StrokeText, GlyphsAtTheWindowsEdgesAreTheirLineRelCalls) {
    struct Far {
        int reach = -1000;
        unsigned code = 0;
        bool alternate = false;
    } far[4];  // left, right, up, down
    for (bool alternate : {false, true})
        for (unsigned code = 0; code < (alternate ? 32u : 128u); ++code) {
            int x = 0, y = 0;
            for (const std::uint16_t* w = gm::strokeList(std::uint8_t(code), alternate); *w; ++w) {
                const int x0 = x, y0 = y;
                x += gm::strokeDx(*w), y += gm::strokeDy(*w);
                if (!gm::strokeDraws(*w)) continue;
                const int at[4] = {-std::min(x0, x), std::max(x0, x), -std::min(y0, y), std::max(y0, y)};
                for (int k = 0; k < 4; ++k)
                    if (at[k] > far[k].reach) far[k] = {at[k], code, alternate};
            }
        }
    const int m = 2, x = 300, y = 300;
    auto reference = fresh();
    reference->openDisplay(4);
    for (int side = 0; side < 4; ++side)
        for (int k = -3; k <= 3; ++k) {
            const Far& f = far[side];
            const int edge = (side == 0 || side == 2 ? -1 : 1) * m * f.reach + (side < 2 ? x : y) + k;
            i16 win[4] = {200, 200, 500, 500};  // x1 y1 x2 y2
            win[side == 0 ? 0 : side == 1 ? 2 : side == 2 ? 1 : 3] = i16(edge);
            SCOPED_TRACE("side " + std::to_string(side) + ", code " + std::to_string(f.code) +
                         (f.alternate ? " (alternate)" : "") + ", edge at " + std::to_string(edge));
            for (auto* g : {h.get(), reference.get()}) {
                g->setWindow(win[0], win[1], win[2], win[3]);
                g->setOrigin(100, 100);
                testing_support::clearScreen(*g);
                testing_support::traceFromNow(g->pc().trace());
            }
            if (f.alternate) marker();
            h->strokeAt(h->putBytes(std::vector<std::uint8_t>{1, std::uint8_t(f.code)}), x, y, m);
            reference->moveTo(x, y);
            replayGlyph(*reference, f.code, f.alternate, m);
            EXPECT_EQ(testing_support::traceLines(h->pc().trace()), testing_support::traceLines(reference->pc().trace()));
            EXPECT_EQ(testing_support::displayMismatch(*h, testing_support::displayMemory(*reference)), "");
        }
}

GM_ON_EACH_BACKEND(StrokeText);

}  // namespace
