#include "bench/variants.h"

#include <cstdarg>
#include <cstdio>

namespace variants {

namespace {

using host::Host;
using host::i16;
using host::u16;
using host::u8;

constexpr int kWidth = 720, kHeight = 696;

// The span's middle bytes, per pixel: a store of 32 pixels a rep stosd
// iteration where the pixels are set or cleared, and the unrolled
// xor es:[di], eax loop where they are inverted.
constexpr double kStorePixel = 1.0 / 32, kInvertPixel = 0.04;
// Extra set-up: a figure cut at an edge (the crossing's division), and the
// coordinates reduced through the scale table.
constexpr double kClipCall = 60, kScaleCall = 24;

std::string text(const char* format, ...) {
    char out[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(out, sizeof out, format, args);
    va_end(args);
    return out;
}

// Where a figure lies: its centre on the screen (device), the scale it is
// drawn at and the write mode.
struct Place {
    const char* name;
    int cx, cy;
    int scale = 1;
    bool xorMode = false;
    bool clipped = false;
};

// The placements of a figure that can be cut at any edge: whole, centred on
// the middle of each edge (so about half of it lies off the screen), at
// scale 2 and in XOR mode.
const Place kPlaces[] = {
    {"whole", 360, 348},
    {"clipped left", 0, 348, 1, false, true},
    {"clipped right", 719, 348, 1, false, true},
    {"clipped top", 360, 0, 1, false, true},
    {"clipped bottom", 360, 695, 1, false, true},
    {"scale 2", 360, 348, 2},
    {"XOR", 360, 348, 1, true},
};

// The state a placement needs: the scale (its window the whole device) and
// the write mode.
void enter(Host& h, const Place& p) {
    if (p.scale != 1) {
        h.setScale(u16(p.scale));
        h.setWindow(0, 0, i16(kWidth * p.scale - 1), i16(kHeight * p.scale - 1));
    }
    if (p.xorMode) h.xorMode();
}

double setUp(const Place& p, double base) {
    return base + (p.clipped ? kClipCall : 0) + (p.scale != 1 ? kScaleCall : 0);
}

double spanPixel(const Place& p) { return p.xorMode ? kInvertPixel : kStorePixel; }

std::string label(const std::string& call, const Place& p, const std::string& what) {
    return call + " (" + what + (what.empty() ? "" : ", ") + p.name + ")";
}

// A figure on a prepared host: the state entered, then the counted call.
std::function<Call(Host&)> placed(const Place& p, Call call) {
    return [p, call](Host& h) {
        enter(h, p);
        return call;
    };
}

// Lines: the loop of each slope class whatever the line's ends, so cutting
// it costs set-up alone; a horizontal line is one row of a span.
void lines(std::vector<Variant>& out) {
    struct Slope {
        const char* name;
        int dx, dy;
        double perPixel;
    };
    const Slope slopes[] = {
        {"horizontal", 700, 0, 0},  {"vertical", 0, 650, 2.75}, {"45°", 600, 600, 4.75},
        {"shallow", 700, 100, 8.8}, {"steep", 100, 650, 10.4},
    };
    for (const Slope& s : slopes)
        for (const Place& p : kPlaces) {
            // A line along an edge is not cut by it.
            if ((s.dy == 0 && (p.cy == 0 || p.cy == kHeight - 1)) || (s.dx == 0 && (p.cx == 0 || p.cx == kWidth - 1)))
                continue;
            const int k = p.scale;
            const i16 x1 = i16(k * (p.cx - s.dx / 2)), y1 = i16(k * (p.cy - s.dy / 2));
            const i16 x2 = i16(k * (p.cx + s.dx / 2)), y2 = i16(k * (p.cy + s.dy / 2));
            const Estimate hand = s.dy == 0 ? Estimate{setUp(p, 60), 18, spanPixel(p)}
                                            : Estimate{setUp(p, 60), 0, s.perPixel};
            out.push_back({"Line", label(text("Line %d %d %d %d", x1, y1, x2, y2), p, s.name), "pixel", Units::Changed,
                           0, 0, hand, placed(p, [=](Host& h) { h.line(x1, y1, x2, y2); })});
        }
}

// FillRect, ClearRect, InvertRect: a row is a masked left byte, a middle of
// whole bytes and a masked right byte, then the step to the next row.
void rectangles(std::vector<Variant>& out) {
    struct Box {
        const char* name;
        int x1, y1, x2, y2;
        bool aligned;
        const Place& place;
    };
    const Place& whole = kPlaces[0];
    const Box boxes[] = {
        {"16 x 16, aligned", 200, 200, 215, 215, true, whole},
        {"16 x 16, unaligned", 203, 200, 218, 215, false, whole},
        {"200 x 150, aligned", 200, 200, 399, 349, true, whole},
        {"200 x 150, unaligned", 203, 200, 402, 349, false, whole},
        {"full screen", 0, 0, 719, 695, true, whole},
        {"full screen less 3 a side", 3, 3, 716, 692, false, whole},
        {"200 x 150", -100, 300, 99, 449, false, kPlaces[1]},
        {"200 x 150", 620, 300, 819, 449, false, kPlaces[2]},
        {"200 x 150", 300, -75, 499, 74, false, kPlaces[3]},
        {"200 x 150", 300, 621, 499, 770, false, kPlaces[4]},
        {"200 x 150, aligned", 200, 200, 399, 349, true, kPlaces[5]},
    };
    enum class Op { Fill, FillXor, Clear, Invert };
    const Op ops[] = {Op::Fill, Op::FillXor, Op::Clear, Op::Invert};
    for (Op op : ops)
        for (const Box& b : boxes) {
            Place p = b.place;
            p.xorMode = op == Op::FillXor;
            const int k = p.scale;
            const i16 x1 = i16(k * b.x1), y1 = i16(k * b.y1), x2 = i16(k * b.x2 + k - 1), y2 = i16(k * b.y2 + k - 1);
            const char* name = op == Op::Clear ? "ClearRect" : op == Op::Invert ? "InvertRect" : "FillRect";
            std::string what = b.name;
            if (op == Op::FillXor) what += ", XOR";
            const Estimate hand{setUp(p, 60), b.aligned ? 12.0 : 18.0,
                                op == Op::Fill || op == Op::Clear ? kStorePixel : kInvertPixel};
            out.push_back({name, label(text("%s %d %d %d %d", name, x1, y1, x2, y2), p, what), "pixel", Units::Changed,
                           0, 0, hand, [=](Host& h) -> Call {
                               if (op == Op::Clear) h.fillRect(0, 0, kWidth - 1, kHeight - 1);
                               enter(h, p);
                               return [=](Host& h) {
                                   if (op == Op::Clear)
                                       h.clearRect(x1, y1, x2, y2);
                                   else if (op == Op::Invert)
                                       h.invertRect(x1, y1, x2, y2);
                                   else
                                       h.fillRect(x1, y1, x2, y2);
                               };
                           }});
        }
}

// Ovals and circles, filled and outlined.
void ovals(std::vector<Variant>& out) {
    struct Shape {
        const char* name;
        int rx, ry;
    };
    const Shape shapes[] = {{"circle r 200", 200, 200}, {"circle r 10", 10, 10}, {"oval 300 x 150", 300, 150}};
    for (int filled = 1; filled >= 0; --filled)
        for (const Shape& s : shapes)
            for (const Place& p : kPlaces) {
                const int k = p.scale;
                const i16 x = i16(k * p.cx), y = i16(k * p.cy), rx = i16(k * s.rx), ry = i16(k * s.ry);
                const Estimate hand =
                    filled ? Estimate{setUp(p, 100), 34, spanPixel(p)} : Estimate{setUp(p, 100), 0, 7};
                out.push_back({"Oval",
                               label(text("Oval %d %d %d %d %d", x, y, rx, ry, filled), p,
                                     std::string(filled ? "filled " : "outline ") + s.name),
                               "pixel", Units::Changed, 0, 0, hand,
                               placed(p, [=](Host& h) { h.oval(x, y, rx, ry, u16(filled)); })});
            }
}

// Wide lines: the band's rows between its two edge walks, the round ends
// two filled circles of the band's half width.
void wideLines(std::vector<Variant>& out) {
    struct Band {
        const char* name;
        int dx, dy, width;
        u16 style;
        bool axis;  // a rectangle
    };
    std::vector<std::pair<Band, const Place*>> grid;
    const char* styles[] = {"outline", "filled", "round ends"};
    for (u16 style = 0; style < 3; ++style)
        for (const Place& p : kPlaces) grid.push_back({{styles[style], 520, 300, 31, style, false}, &p});
    for (u16 style = 1; style < 3; ++style)
        for (int width : {5, 101}) grid.push_back({{styles[style], 520, 300, width, style, false}, &kPlaces[0]});
    grid.push_back({{"filled horizontal", 520, 0, 31, 1, true}, &kPlaces[0]});
    grid.push_back({{"filled vertical", 0, 520, 31, 1, true}, &kPlaces[0]});
    grid.push_back({{"filled 45°", 400, 400, 31, 1, false}, &kPlaces[0]});
    for (const auto& row : grid) {
        const Band b = row.first;
        const Place& p = *row.second;
        const int k = p.scale;
        const i16 x1 = i16(k * (p.cx - b.dx / 2)), y1 = i16(k * (p.cy - b.dy / 2));
        const i16 x2 = i16(k * (p.cx + b.dx / 2)), y2 = i16(k * (p.cy + b.dy / 2));
        const i16 width = i16(k * b.width);
        const int h = (b.width | 1) / 2;  // the band's half width on the screen
        Estimate hand{setUp(p, 200), 40, spanPixel(p)};
        if (b.style == 0) hand = {setUp(p, 200 + 4 * 60), 0, 9.5};
        if (b.axis) hand = {setUp(p, 100), 18, spanPixel(p)};
        // A 45° band is its lines one unit apart, each drawn as a 45° line with
        // its own bank writes: about 1.45 lines a unit of width, 60 a line.
        if (b.dx == b.dy) hand = {setUp(p, 200 + 60 * (b.width * 145 / 100 + 1)), 0, 4.75};
        if (b.style == 2) hand.perCall += 2 * (100 + 34 * (2 * h + 1));
        out.push_back({"WideLine",
                       label(text("WideLine %d %d %d %d %d %d", x1, y1, x2, y2, width, b.style), p,
                             text("%s, width %d", b.name, b.width)),
                       "pixel", Units::Changed, 0, 0, hand,
                       placed(p, [=](Host& h) { h.wideLine(x1, y1, x2, y2, width, b.style); })});
    }
}

// Wide arcs: a quarter of a ring, its rays 45° either side of the
// horizontal through points on the screen, on the half that faces the edge
// it is cut by. At scale k a screen row is k rows of the table, each walked
// and drawn as a row of its own.
void wideArcs(std::vector<Variant>& out) {
    struct Arc {
        const char* name;
        int cx, cy, side, radius, width;
        const Place& place;
    };
    const Arc arcs[] = {
        {"right", 360, 348, 1, 150, 5, kPlaces[0]},   {"right", 360, 348, 1, 150, 31, kPlaces[0]},
        {"right", 360, 348, 1, 150, 101, kPlaces[0]}, {"left", 360, 348, -1, 150, 31, kPlaces[0]},
        {"left", 160, 348, -1, 150, 31, kPlaces[1]},  {"right", 560, 348, 1, 150, 31, kPlaces[2]},
        {"right", 360, 50, 1, 150, 31, kPlaces[3]},   {"right", 360, 646, 1, 150, 31, kPlaces[4]},
        {"right", 360, 348, 1, 150, 31, kPlaces[5]},  {"right", 360, 348, 1, 150, 31, kPlaces[6]},
    };
    for (const Arc& a : arcs) {
        const Place& p = a.place;
        const int k = p.scale;
        const i16 cx = i16(k * a.cx), cy = i16(k * a.cy), ax = i16(k * (a.cx + 30 * a.side));
        const i16 y1 = i16(k * (a.cy - 30)), y2 = i16(k * (a.cy + 30));
        const i16 radius = i16(k * a.radius), width = i16(k * a.width);
        out.push_back({"WideArc",
                       label(text("WideArc %d %d %d %d %d %d %d %d", cx, cy, ax, y1, ax, y2, radius, width), p,
                             text("%s quarter, width %d", a.name, a.width)),
                       "pixel", Units::Changed, 0, 0, Estimate{setUp(p, 300), 50.0 * k, spanPixel(p) * k},
                       placed(p, [=](Host& h) { h.wideArc(cx, cy, ax, y1, ax, y2, radius, width); })});
    }
}

// Bitmap-font text: per character its glyph's address and the next cell,
// per glyph row one byte (aligned) or a shifted byte over two (unaligned).
void bitmapText(std::vector<Variant>& out) {
    static const char kLine[] = "The quick brown fox jumps over the lazy dog, 12345";
    struct At {
        const char* name;
        int x, y, chars;
        bool xorMode;
    };
    // A character left of the window is skipped and one past its right edge
    // ends the string; a string not wholly within the window's rows, or at
    // a scale other than 1, is not drawn at all.
    const At ats[] = {
        {"aligned", 16, 300, 50, false},        {"unaligned", 19, 300, 50, false},
        {"clipped left", -100, 300, 37, false}, {"clipped right", 500, 300, 27, false},
        {"aligned, XOR", 16, 300, 50, true},    {"unaligned, XOR", 19, 300, 50, true},
    };
    for (const At& a : ats) {
        const Place p{a.name, a.x, a.y, 1, a.xorMode, a.chars < 50};
        const i16 x = i16(a.x), y = i16(a.y);
        const bool aligned = a.x % 8 == 0;
        out.push_back({"TextAt", text("TextAt 50 characters at %d %d (%s)", x, y, a.name), "char", Units::Fixed,
                       double(a.chars), 8.0 * a.chars, Estimate{setUp(p, 40), aligned ? 5.0 : 10.0, 10},
                       [=](Host& h) -> Call {
                           const host::Far line = h.putText(kLine);
                           enter(h, p);
                           return [=](Host& h) { h.textAt(line, x, y); };
                       }});
    }
}

// Stroke text: its strokes are lines, so a pixel costs what a line's does
// (the slopes mixed), and each character's strokes their set-up.
void strokeText(std::vector<Variant>& out) {
    static const char kText[] = "The quick brown fox";
    for (int size : {1, 2, 4})
        for (bool xorMode : {false, true}) {
            const Place p{xorMode ? "XOR" : "OR", 20, 300, 1, xorMode};
            out.push_back({"StrokeAt", text("StrokeAt \"%s\" 20 300 %d (%s)", kText, size, p.name), "pixel",
                           Units::Changed, 0, 0, Estimate{50 + 300.0 * (sizeof kText - 1), 0, 9}, [=](Host& h) -> Call {
                               const host::Far t = h.putText(kText);
                               enter(h, p);
                               return [=](Host& h) { h.strokeAt(t, 20, 300, i16(size)); };
                           }});
        }
}

// Bitmaps: the drawing loop per byte, aligned or shifted over two bytes, and
// the reorientation before it: none, a copy of the rows in reverse order, a
// byte reversed through a table, or an 8 x 8 block transposed. The
// WorkBuffer holds the whole reoriented bitmap however much of it is drawn,
// and for the codes 4 to 7 the flipped copy as well, so the reorientation
// counts every pixel of the source, once a call.
void bitmaps(std::vector<Variant>& out) {
    const double reorient[8] = {0, 0.75, 0.375, 0.75, 0.375 + 0.1, 0.75 + 0.1, 0.1, 0.75 + 0.1};
    constexpr double kSourcePixels = 64 * 64;
    struct At {
        const char* name;
        int x, y, bytes, rows;  // the bytes of a row and the rows on the screen
    };
    const At ats[] = {
        {"aligned", 64, 64, 8, 64},        {"unaligned", 67, 64, 8, 64},    {"clipped left", -24, 64, 5, 64},
        {"clipped right", 680, 64, 5, 64}, {"clipped top", 64, -20, 8, 44}, {"clipped bottom", 64, 660, 8, 36},
    };
    for (u16 orient = 0; orient < 8; ++orient)
        for (const At& a : ats) {
            const bool aligned = a.x % 8 == 0;
            const Place p{a.name, a.x, a.y, 1, false, a.bytes < 8 || a.rows < 64};
            out.push_back(
                {"PutBitmap", text("PutBitmap 64 x 64 at %d %d, orientation %u (%s)", a.x, a.y, orient, a.name),
                 "pixel", Units::Fixed, double(a.bytes * 8 * a.rows), double(a.rows),
                 Estimate{setUp(p, 60) + reorient[orient] * kSourcePixels, 4, aligned ? 0.375 : 0.75},
                 [=](Host& h) -> Call {
                     std::vector<u8> bits(8 * 64);
                     for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = u8(i * 37 + (i >> 3) * 11);
                     const host::Far at = h.putBytes(bits);
                     h.moveTo(i16(a.x), i16(a.y));
                     return [=](Host& h) { h.putBitmap(at, 64, 8, 0, 0, 63, 63, orient); };
                 }});
        }
}

// SaveRect, RestoreRect and CaptureRows copy whole bytes: a rep movsd a
// 4 bytes, and per row the counts and the step to the next row.
void copies(std::vector<Variant>& out) {
    struct Rect {
        const char* name;
        int x1, y1, x2, y2;
    };
    const Rect rects[] = {
        {"16 x 16, aligned", 200, 200, 215, 215},
        {"200 x 80, unaligned", 203, 100, 402, 179},
        {"full width, 180 rows from row 1", 0, 1, 719, 180},
    };
    const Estimate hand{50, 8, 0.25};
    for (bool restore : {false, true})
        for (const Rect& r : rects) {
            const int rows = r.y2 - r.y1 + 1, bytes = (r.x2 / 8 - r.x1 / 8 + 1) * rows;
            const char* name = restore ? "RestoreRect" : "SaveRect";
            out.push_back({name, text("%s of %d %d %d %d (%s)", name, r.x1, r.y1, r.x2, r.y2, r.name), "byte",
                           Units::Fixed, double(bytes), double(rows), hand, [=](Host& h) -> Call {
                               h.fillRect(0, 0, kWidth - 1, kHeight - 1);
                               if (!restore)
                                   return [=](Host& h) { h.saveRect(i16(r.x1), i16(r.y1), i16(r.x2), i16(r.y2)); };
                               h.saveRect(i16(r.x1), i16(r.y1), i16(r.x2), i16(r.y2));
                               h.clearRect(i16(r.x1), i16(r.y1), i16(r.x2), i16(r.y2));
                               return [](Host& h) { h.restoreRect(); };
                           }});
        }
    for (const auto& rows : {std::pair{0, 1}, {101, 16}, {501, 182}}) {
        const int first = rows.first, count = rows.second;
        out.push_back({"CaptureRows", text("CaptureRows %d %d", first, count), "byte", Units::Fixed, 90.0 * count,
                       double(count), hand, [=](Host& h) -> Call {
                           h.fillRect(0, 0, kWidth - 1, kHeight - 1);
                           return [=](Host& h) { h.captureRows(u16(first), u16(count)); };
                       }});
    }
}

// The arrow: up to 15 rows of its cell, each saved, masked and drawn (one
// byte a row on a byte boundary, two elsewhere); a move first puts the old
// rows back. The crosshair: two InvertRect arms, a column (a vertical line's
// step a row) and a row; a move takes the old one away first.
void cursor(std::vector<Variant>& out) {
    struct Move {
        const char* name;
        int fromX, x, y, rows;
        double perRow;
    };
    const Move moves[] = {
        {"placed, aligned", -1, 200, 120, 15, 8},
        {"placed, unaligned", -1, 203, 120, 15, 14},
        {"moved, aligned", 200, 208, 120, 15, 12},
        {"moved, unaligned", 203, 211, 120, 15, 21},
        {"placed at the bottom, 5 rows", -1, 200, 690, 5, 8},
    };
    for (const Move& m : moves)
        out.push_back({"PlaceCursor", text("PlaceCursor 1 %d %d (arrow %s)", m.x, m.y, m.name), "call", Units::Fixed, 1,
                       double(m.rows), Estimate{m.fromX < 0 ? 60.0 : 80.0, m.perRow, 0}, [=](Host& h) -> Call {
                           if (m.fromX >= 0) h.placeCursor(1, i16(m.fromX), 100);
                           return [=](Host& h) { h.placeCursor(1, i16(m.x), i16(m.y)); };
                       }});
    const double arm = 60 + 18 + 201 * kInvertPixel;  // each arm's set-up, the row's span
    for (bool moved : {false, true})
        out.push_back({"PlaceCursor",
                       text("PlaceCursor 1 360 348 (crosshair of size 100, %s)", moved ? "moved" : "placed"), "call",
                       Units::Fixed, 1, moved ? 402.0 : 201.0, Estimate{(moved ? 2 : 1) * 2 * arm, 2.75, 0},
                       [=](Host& h) -> Call {
                           h.setCursorStyle(1, 100);
                           if (moved) h.placeCursor(1, 300, 300);
                           return [](Host& h) { h.placeCursor(1, 360, 348); };
                       }});
}

std::vector<Variant> build() {
    std::vector<Variant> out;
    for (auto family : {lines, rectangles, ovals, wideLines, wideArcs, bitmapText, strokeText, bitmaps, copies, cursor})
        family(out);
    return out;
}

}  // namespace

const std::vector<Variant>& all() {
    static const std::vector<Variant> table = build();
    return table;
}

void open(Host& h) {
    h.openDisplay(2);
    h.setWindow(0, 0, kWidth - 1, kHeight - 1);
}

Snapshot snapshot(Host& h) {
    Snapshot s;
    s.pixels.resize(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) s.pixels[std::size_t(y * kWidth + x)] = h.pixel(unsigned(x), unsigned(y));
    if (auto wb = h.workBuffer()) s.workBuffer = std::move(*wb);
    return s;
}

Effect compare(const Snapshot& before, const Snapshot& after) {
    Effect e;
    for (int y = 0; y < kHeight; ++y) {
        int changed = 0;
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = std::size_t(y * kWidth + x);
            changed += before.pixels[i] != after.pixels[i];
        }
        e.pixels += changed;
        e.rows += changed > 0;
    }
    e.workBufferChanged = before.workBuffer != after.workBuffer;
    return e;
}

double handPerUnit(const Variant& v, double units, double rows) {
    if (units <= 0) return 0;
    return (v.hand.perCall + v.hand.perRow * rows + v.hand.perUnit * units) / units;
}

}  // namespace variants
