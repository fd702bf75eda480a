// Calls that break what a careful host keeps to, and what the driver does
// with each, on every back end. docs/bad-input.md lists every such rule with
// the test that tries it; the ones that no other test tries are here. A
// HostError (a write outside the driver's memory, a broken calling
// convention, a call past the step limit) fails a case like any mismatch.
#include <algorithm>
#include <string>

#include "tests/support/backends.h"
#include "tests/support/figures.h"
#include "tests/support/screen.h"
#include "tests/support/trace_text.h"

namespace {

using host::Far;
using host::Host;
using host::u16;
using testing_support::litPixels;
using testing_support::PixelSet;

using Steps = void (*)(Host&);
using Bytes = std::vector<std::uint8_t>;

// Runs the steps; false, with the host's complaint, when one call failed.
bool run(Host& h, Steps steps) {
    try {
        steps(h);
        return true;
    } catch (const host::HostError& e) {
        ADD_FAILURE() << "the host stopped a call: " << e.what();
        return false;
    }
}

// A few figures of the families that need neither a table nor a WorkBuffer.
void plainFigures(Host& h) {
    h.setWindow(0, 0, 719, 695);
    h.line(10, 10, 300, 200);
    h.dashLine(10, 300, 700, 320);
    h.fillRect(400, 400, 450, 430);
    h.textAt(h.putText("AB"), 500, 100);
    h.gridOffset(50, 25, 25);
    h.oval(200, 500, 40, 25, 0);
    h.wideLine(100, 650, 300, 650, 7, 1);
}

// A line and a rectangle over a window three times the device's size.
void scaledFigures(Host& h) {
    h.setWindow(0, 0, 2159, 2087);
    h.line(0, 0, 2159, 1000);
    h.fillRect(301, 302, 1000, 1100);
}

// The device pixels of a rectangle.
PixelSet box(int x1, int y1, int x2, int y2) {
    PixelSet s;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) s.insert({x, y});
    return s;
}

// The pixels of all the sets.
PixelSet join(std::initializer_list<PixelSet> sets) {
    PixelSet s;
    for (const PixelSet& p : sets) s.insert(p.begin(), p.end());
    return s;
}

class BadInput : public testing_support::OnEachBackend {
protected:
    // Opened with a table for scales up to 46, the window the whole device.
    std::unique_ptr<Host> open() {
        auto h = fresh();
        h->openDisplay(46);
        h->setWindow(0, 0, 719, 695);
        return h;
    }
};

// A window whose minimum lies beyond its maximum on both axes holds no
// point, nor a line along either axis, so every figure drawn through it is
// dropped; and a few other calls that come to nothing. The screen is noise, so that a cleared or inverted pixel shows.
TEST_P(BadInput, DrawsNothing) {
    struct Case {
        const char* name;
        Steps setup, call;
    };
    // XOR mode, so that anything drawn over the noise changes it.
    const Steps reversed = [](Host& h) {
        h.setWindow(400, 400, 100, 100);
        h.xorMode();
    };
    const Case cases[] = {
        {"reversed window: line", reversed, [](Host& h) { h.line(50, 50, 500, 450); }},
        {"reversed window: axis-parallel lines", reversed,
         [](Host& h) {
             h.line(50, 250, 500, 250);
             h.line(250, 50, 250, 500);
         }},
        {"reversed window: dashed line", reversed, [](Host& h) { h.dashLine(50, 50, 500, 450); }},
        {"reversed window: bold line", reversed, [](Host& h) { h.boldLine(200, 150, 300, 350); }},
        {"reversed window: rectangles", reversed,
         [](Host& h) {
             h.fillRect(0, 0, 719, 695);
             h.invertRect(0, 0, 719, 695);
             h.clearRect(0, 0, 719, 695);
         }},
        {"reversed window: grid", reversed, [](Host& h) { h.grid(10); }},
        {"reversed window: point list", reversed,
         [](Host& h) {
             const u16 words[] = {250, 250, 5, 5};
             h.pointList(2, h.putWords(words));
         }},
        {"reversed window: bitmap text", reversed, [](Host& h) { h.textAt(h.putText("AB"), 250, 250); }},
        {"reversed window: stroke text", reversed, [](Host& h) { h.strokeAt(h.putText("AB"), 250, 250, 2); }},
        {"reversed window: bitmap", reversed,
         [](Host& h) {
             h.moveTo(250, 250);
             h.putBitmap(h.putBytes(Bytes(16, 0xFF)), 8, 2, 0, 0, 0, 0, 0);
         }},
        {"reversed window: ovals", reversed,
         [](Host& h) {
             h.oval(250, 250, 30, 30, 0);
             h.oval(250, 250, 30, 30, 1);
             h.oval(250, 250, 40, 20, 1);
         }},
        {"reversed window: wide lines", reversed,
         [](Host& h) {
             h.wideLine(150, 150, 350, 200, 9, 2);
             h.wideLine(150, 200, 350, 200, 9, 1);
             h.wideLine(150, 150, 250, 250, 9, 1);
         }},
        {"reversed window: wide arc", reversed, [](Host& h) { h.wideArc(250, 250, 300, 250, 250, 300, 20, 5); }},
        {"reversed window: crosshair", reversed,
         [](Host& h) {
             h.setCursorStyle(1, 10);
             h.placeCursor(1, 250, 250);
         }},
        {"wide arc whose outer radius passes 32767", [](Host&) {},
         [](Host& h) { h.wideArc(360, 348, 400, 348, 360, 400, 30000, 5001); }},
        {"restore after the WorkBuffer was freed",
         [](Host& h) {
             h.saveRect(0, 0, 719, 9);
             h.fillRect(0, 0, 719, 9);
             h.closeDisplay();
         },
         [](Host& h) { h.restoreRect(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = open();
        testing_support::noiseScreen(*h);
        if (!run(*h, c.setup)) continue;
        const Bytes before = testing_support::displayMemory(*h);
        if (!run(*h, c.call)) continue;
        EXPECT_EQ(testing_support::displayMismatch(*h, before), "");
    }
}

// A call out of order draws what the same figures draw in order: the steps
// the host skipped or undid change nothing that these figures need.
TEST_P(BadInput, DrawsAsInOrder) {
    struct Case {
        const char* name;
        Steps outOfOrder, inOrder;
    };
    const Steps opened = [](Host& h) {
        h.openDisplay(1);
        plainFigures(h);
    };
    const Case cases[] = {
        {"plain figures before OpenDisplay", plainFigures, opened},
        {"plain figures after CloseDisplay",
         [](Host& h) {
             h.openDisplay(1);
             h.closeDisplay();
             plainFigures(h);
         },
         opened},
        {"PopState of a scale whose table was freed",
         [](Host& h) {
             h.openDisplay(8);
             h.setScale(3);
             h.pushState();
             h.setScale(1);
             h.freeTables();
             h.popState();
             scaledFigures(h);
         },
         [](Host& h) {
             h.openDisplay(8);
             h.setScale(3);
             scaledFigures(h);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bad = fresh(), good = fresh();
        if (!run(*bad, c.outOfOrder) || !run(*good, c.inOrder)) continue;
        EXPECT_FALSE(litPixels(*good).empty());
        EXPECT_EQ(testing_support::displayMismatch(*bad, testing_support::displayMemory(*good)), "");
    }
}

// Arguments out of range whose outcome is a known picture.
TEST_P(BadInput, DrawsThesePixels) {
    struct Case {
        const char* name;
        Steps calls;
        PixelSet lit;
    };
    PixelSet underArrow = box(80, 90, 150, 130);
    for (const auto& p : box(96, 100, 103, 114)) underArrow.erase(p);
    const Case cases[] = {
        {"scale above 32767: every offset reduces to 0 or 1",
         [](Host& h) {
             EXPECT_EQ(h.setScale(40000), 40000);
             h.setWindow(-32768, -32768, 32767, 32767);
             h.setOrigin(100, 100);
             h.line(-32768, -32768, 0, 0);
             h.fillRect(7232, 7232, 32767, 32767);
         },
         {{100, 100}, {101, 101}}},
        {"offsets beyond the table's filled part are divided",
         [](Host& h) {
             h.setScale(46);  // the table holds 712 x 46 = 32752 offsets
             h.setWindow(0, 0, 32767, 32015);
             h.line(32760, 0, 32760, 100);
         },
         {{712, 0}, {712, 1}, {712, 2}}},
        {"circle of radius -5: one step of the walk",
         [](Host& h) { h.oval(100, 100, -5, -5, 0); },
         {{95, 100}, {105, 100}, {100, 95}, {100, 105}}},
        {"filled circle of radius -5: the centre row and two points",
         [](Host& h) { h.oval(300, 100, -5, -5, 1); },
         [] {
             PixelSet s = box(295, 100, 305, 100);
             s.insert({300, 95});
             s.insert({300, 105});
             return s;
         }()},
        {"wide line of width -5: the band of its arithmetic half, 3",
         [](Host& h) { h.wideLine(100, 300, 200, 300, -5, 1); }, box(100, 297, 200, 303)},
        {"drawing under a shown arrow: taking it away puts back what it covered",
         [](Host& h) {
             h.placeCursor(1, 96, 100);
             h.fillRect(80, 90, 150, 130);
             h.placeCursor(0, 0, 0);
         },
         underArrow},
        {"mapped ends that wrap past 32767 come in from the other side",
         [](Host& h) {
             h.setWindow(0, 0, 1000, 695);
             h.setOrigin(32000, 0);
             h.line(0, 5, 1000, 5);    // device 32000 ... 33000: the ends wrap to -32536 ... 32000
             h.fillRect(0, 9, 1000, 9);  // a rectangle whose ends wrap is dropped
         },
         box(0, 5, 719, 5)},
        // A reversed axis holds no coordinate, but a line along it is cut by
        // its ends alone: raised to the minimum and lowered to the maximum,
        // it comes out as the reversed pair, mapped and drawn like any other.
        {"window reversed in x: lines along x that reach across it",
         [](Host& h) {
             h.setWindow(100, 0, 50, 695);
             h.setOrigin(200, 0);
             h.line(0, 10, 200, 10);      // cut to 100 ... 50: device 200 ... 150
             h.line(60, 20, 90, 20);      // within the gap: dropped
             h.line(75, 0, 75, 200);      // along the other axis: dropped
             h.line(0, 30, 200, 31);      // slanted: dropped
             h.dashLine(0, 50, 200, 50);  // cut as a slanted line: dropped
             h.boldLine(0, 40, 200, 40);  // three lines along x
         },
         join({box(150, 10, 200, 10), box(150, 39, 200, 41)})},
        {"window reversed in y: lines along y that reach across it",
         [](Host& h) {
             h.setWindow(0, 100, 719, 50);
             h.setOrigin(0, 200);
             h.line(10, 0, 10, 200);
             h.line(20, 60, 20, 90);
             h.line(0, 75, 200, 75);
         },
         box(10, 150, 10, 200)},
        {"window reversed in x at scale 2: the pair's offset -50 divides past the table",
         [](Host& h) {
             h.setScale(2);
             h.setWindow(100, 0, 50, 1391);
             h.line(0, 10, 200, 10);  // device 0 ... 32743
         },
         box(0, 5, 719, 5)},
        {"window reversed in x: every span-fill row holds the empty pair's run",
         [](Host& h) {
             h.setWindow(100, 0, 50, 695);
             h.setOrigin(200, 0);
             // The empty pair (52, 98) is no empty run here; rows 300 and
             // 301 hold 0 ... 100 and 101 ... 200 besides.
             h.wideLine(0, 300, 200, 301, 1, 1);
         },
         join({box(152, 0, 198, 695), box(100, 300, 200, 300), box(152, 301, 300, 301)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = open();
        if (!run(*h, c.calls)) continue;
        EXPECT_EQ(litPixels(*h), c.lit);
    }
}

// Coordinates, sizes and radii whose 16-bit arithmetic wraps: what is drawn
// is not a figure the host meant, but every piece of it is cut as the
// figure's own rule cuts it, so it stays in the window (the span fill of a
// wide line: in the window's rows, across the device's columns).
TEST_P(BadInput, StaysInTheWindow) {
    struct Case {
        const char* name;
        Steps calls;
        bool spanFill;
    };
    const Case cases[] = {
        {"lines whose differences wrap",
         [](Host& h) {
             h.line(-20000, 150, 20000, 350);
             h.line(150, -30000, 350, 30000);
             h.dashLine(-20000, -20000, 20000, 20000);
         },
         false},
        {"bold line with dx -32768",
         [](Host& h) {
             h.moveTo(32767, 200);
             h.boldLineRel(-32768, 5);
         },
         false},
        {"stroke sizes whose products wrap",
         [](Host& h) {
             for (short size : {4096, 8192, 30000, -32768, -10000}) h.strokeAt(h.putText("WM#\xC1"), 200, 200, size);
         },
         false},
        {"wide arc whose point lies more than 32767 from the centre",
         [](Host& h) { h.wideArc(250, 250, -32600, 250, 250, 300, 20, 5); }, false},
        {"ovals with negative radii",
         [](Host& h) {
             h.oval(250, 250, -3, 10, 1);
             h.oval(250, 250, 10, -3, 0);
             h.oval(250, 250, -30000, -20000, 0);
             h.oval(250, 250, -300, -200, 1);
         },
         false},
        {"slanted wide line of width -1: a band 65535 wide", [](Host& h) { h.wideLine(200, 200, 300, 250, -1, 1); },
         true},
        {"wide line whose differences wrap", [](Host& h) { h.wideLine(-32768, 200, 32767, 210, 9, 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = open();
        h->setWindow(100, 100, 400, 400);
        h->setOrigin(100, 100);
        if (!run(*h, c.calls)) continue;
        const PixelSet lit = litPixels(*h);
        EXPECT_FALSE(lit.empty());
        const int xMin = c.spanFill ? 0 : 100, xMax = c.spanFill ? 719 : 400;
        const auto outside = std::find_if(lit.begin(), lit.end(), [&](const testing_support::Pixel& p) {
            return p.first < xMin || p.first > xMax || p.second < 100 || p.second > 400;
        });
        EXPECT_TRUE(outside == lit.end()) << "pixel (" << outside->first << ", " << outside->second << ")";
    }
}

// A far pointer whose record runs past offset FFFFh: the driver reads and
// writes within the pointer's segment, wrapping to its offset 0, as a
// real-mode word access wraps, never into the next 64 KB of memory.
using Cells = std::vector<host::Cell>;

// What the 64 KB past a segment's start holds in these tests: a byte that
// no record has at its offset 0, so a word read from there shows.
constexpr std::uint8_t kPastTheSegment = 0x6D;

// A whole segment of host memory, and the bytes just past it, readable as
// one buffer, those past it set to kPastTheSegment. Returns the segment.
Far segmentBeforeMarkedBytes(Host& h) {
    const Far segment = h.alloc(0xFFF0);
    const Far past = h.alloc(0x20);
    EXPECT_EQ(past.linear(), segment.linear() + 0xFFF0);
    for (host::u32 a = segment.linear() + 0x10000; a < past.linear() + 0x20; ++a) h.pc().poke8(a, kPastTheSegment);
    return segment;
}

// The 16 bytes from 64 KB past the segment's start are as they were set.
void expectUntouchedPast(Host& h, Far segment) {
    const host::u32 beyond = segment.linear() + 0x10000;  // where an access without the wrap goes on
    for (host::u32 a = beyond; a < beyond + 16; ++a) EXPECT_EQ(h.pc().read8(a), kPastTheSegment) << "past the segment";
}

// A point list whose base record holds (100, 306) draws that one point.
void plotsOneHundredThreeHundredSix(Host& h, Far p) {
    h.openDisplay(1);
    h.setWindow(0, 0, 719, 695);
    h.pointList(1, p);
    EXPECT_EQ(litPixels(h), (PixelSet{{100, 306}}));
}

Bytes segmentWord(Host& h) {
    const u16 seg = h.getWorkBuffer().seg;
    return {std::uint8_t(seg), std::uint8_t(seg >> 8)};
}

// Draws the string at p, then "ABC" in place of it: the same pixels.
void drawsAbc(Host& h, Far p, bool zeroTerminated) {
    h.openDisplay(1);
    h.setWindow(0, 0, 719, 695);
    if (zeroTerminated) h.textAtZ(100, p, 100, 100);
    else h.textAt(p, 100, 100);
    const PixelSet wrapped = litPixels(h);
    testing_support::clearScreen(h);
    h.textAt(h.putText("ABC"), 100, 100);
    EXPECT_EQ(wrapped, litPixels(h));
}

TEST_P(BadInput, PointersWrapWithinTheirSegment) {
    struct Case {
        const char* name;
        u16 offset;    // of the record within the segment
        Bytes before;  // the host's bytes from there on, through the wrap
        // The call, with the pointer and the host's cells at both ends.
        void (*call)(Host& h, Far p, const Cells& cells);
        Bytes (*after)(Host& h);  // the same bytes afterwards
    };
    const Case cases[] = {
        {"OpenDisplay's bufSegOut at FFFFh", 0xFFFF, {0, 0},
         [](Host& h, Far p, const Cells& cells) {
             const Far err = h.alloc(2);
             Cells all = cells;
             all.push_back({err, 1});
             const u16 words[] = {p.seg, p.off, 1, err.seg, err.off};
             h.call(0, words, all);
             EXPECT_EQ(h.peek8(err), 0);
         },
         segmentWord},
        {"GetExtent's maxXOut at FFFFh", 0xFFFF, {0, 0},
         [](Host& h, Far p, const Cells& cells) {
             const Far y = h.alloc(2);
             Cells all = cells;
             all.push_back({y, 2});
             const u16 words[] = {p.seg, p.off, y.seg, y.off};
             h.call(6, words, all);
             EXPECT_EQ(h.peek16(y), 695);
         },
         [](Host&) { return Bytes{0xCF, 0x02}; }},
        {"CaptureRows' record at FFFEh", 0xFFFE, {0, 0, 0, 0, 0, 0},
         [](Host& h, Far p, const Cells& cells) {
             h.openDisplay(1);
             const u16 words[] = {0, 1, p.seg, p.off};
             h.call(51, words, cells);
         },
         [](Host& h) {
             Bytes b = {0, 0};
             for (std::uint8_t v : segmentWord(h)) b.push_back(v);
             b.insert(b.end(), {90, 0});
             return b;
         }},
        {"TextAt's string at FFFEh", 0xFFFE, {3, 'A', 'B', 'C'},
         [](Host& h, Far p, const Cells&) { drawsAbc(h, p, false); },
         [](Host&) { return Bytes{3, 'A', 'B', 'C'}; }},
        {"TextAtZ's string at FFFEh", 0xFFFE, {'A', 'B', 'C', 0},
         [](Host& h, Far p, const Cells&) { drawsAbc(h, p, true); },
         [](Host&) { return Bytes{'A', 'B', 'C', 0}; }},
        // x 100, then y 306 = 0132h: its high byte at offset 0.
        {"PointList's y word at FFFFh", 0xFFFD, {100, 0, 0x32, 0x01},
         [](Host& h, Far p, const Cells&) { plotsOneHundredThreeHundredSix(h, p); },
         [](Host&) { return Bytes{100, 0, 0x32, 0x01}; }},
        // A list from FFFEh: its y word wholly at offset 0.
        {"PointList's y word at offset 0", 0xFFFE, {100, 0, 0x32, 0x01},
         [](Host& h, Far p, const Cells&) { plotsOneHundredThreeHundredSix(h, p); },
         [](Host&) { return Bytes{100, 0, 0x32, 0x01}; }},
        // A list from FFFFh: its x word across the end.
        {"PointList's x word at FFFFh", 0xFFFF, {100, 0, 0x32, 0x01},
         [](Host& h, Far p, const Cells&) { plotsOneHundredThreeHundredSix(h, p); },
         [](Host&) { return Bytes{100, 0, 0x32, 0x01}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = fresh();
        h->load();
        const Far segment = segmentBeforeMarkedBytes(*h);
        const Far p{segment.seg, c.offset};
        for (std::size_t i = 0; i < c.before.size(); ++i)
            h->pc().poke8(sim::linear(p.seg, u16(p.off + i)), c.before[i]);
        const u16 head = u16(0x10000 - c.offset), tail = u16(c.before.size() - head);
        const Cells cells = {{p, head}, {{p.seg, 0}, tail}};
        try {
            c.call(*h, p, cells);
        } catch (const host::HostError& e) {
            ADD_FAILURE() << "the host stopped a call: " << e.what();
            continue;
        }
        Bytes got;
        for (std::size_t i = 0; i < c.before.size(); ++i) got.push_back(h->peek8({p.seg, u16(p.off + i)}));
        EXPECT_EQ(got, c.after(*h));
        expectUntouchedPast(*h, segment);
    }
}

// The LoadBlock from FFF9h: hostMagic at FFFFh, its high byte at offset 0,
// the device code written at offset 1. Each magic loads as it does from a
// block at an ordinary place: the same result, fields and DOS calls.
TEST_P(BadInput, LoadBlockWrapsWithinItsSegment) {
    for (u16 magic : {0xA55A, 0xA55B, 0x1234}) {
        SCOPED_TRACE("magic " + std::to_string(magic));
        auto ordinary = fresh(), wrapped = fresh();
        const Far segment = segmentBeforeMarkedBytes(*wrapped);
        for (Host* h : {ordinary.get(), wrapped.get()}) h->pc().trace().enable(true);
        const host::LoadInfo want = ordinary->load(magic);
        host::LoadInfo got;
        try {
            got = wrapped->load(magic, Far{segment.seg, 0xFFF9});
        } catch (const host::HostError& e) {
            ADD_FAILURE() << "the host stopped the load: " << e.what();
            continue;
        }
        EXPECT_EQ(got.ax, want.ax);
        EXPECT_EQ(got.interfaceCode, want.interfaceCode);
        EXPECT_EQ(got.table, want.table);
        EXPECT_EQ(got.device, want.device);
        EXPECT_EQ(wrapped->peek8({segment.seg, 1}), magic == 0x1234 ? 0 : 2) << "the device code at offset 1";
        EXPECT_EQ(testing_support::traceLines(wrapped->pc().trace()),
                  testing_support::traceLines(ordinary->pc().trace()));
        expectUntouchedPast(*wrapped, segment);
    }
}

GM_ON_EACH_BACKEND(BadInput);

}  // namespace
