#include "bench/cairo_scenes.h"

#include <bit>
#include <cmath>
#include <stdexcept>

#include "overlay/arrow.h"
#include "text/bitmap_font.h"
#include "text/stroke_font.h"

namespace scenes {

namespace {

// A1 pixels lie in 32-bit words, the first pixel in the word's low bit on a
// little-endian machine and in its high bit on a big-endian one.
std::uint32_t a1Bit(int x) {
    return std::endian::native == std::endian::little ? 1u << (x & 31) : 0x80000000u >> (x & 31);
}

std::uint32_t* a1Word(cairo_surface_t* s, int x, int y) {
    auto* row = cairo_image_surface_get_data(s) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(s);
    return reinterpret_cast<std::uint32_t*>(row) + x / 32;
}

void setA1(cairo_surface_t* s, int x, int y) { *a1Word(s, x, y) |= a1Bit(x); }

cairo_surface_t* a1Surface(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo cannot make an A1 surface");
    return s;
}

// The driver's 96 glyphs side by side, glyph g at x = 8 (g - 20h), the top
// row of each cell at y = 0 (the font stores the bottom row first).
cairo_surface_t* glyphAtlas() {
    cairo_surface_t* s = a1Surface(8 * gm::kGlyphCount, 8);
    cairo_surface_flush(s);
    for (int g = 0; g < gm::kGlyphCount; ++g)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if ((gm::BitmapFont.bytes[8 * g + 7 - row] << col) & 0x80) setA1(s, 8 * g + col, row);
    cairo_surface_mark_dirty(s);
    return s;
}

cairo_surface_t* bitmapSource(const SourceBitmap& b) {
    cairo_surface_t* s = a1Surface(b.width, b.height);
    cairo_surface_flush(s);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.bit(x, y)) setA1(s, x, y);
    cairo_surface_mark_dirty(s);
    return s;
}

cairo_surface_t* arrowSource() {
    cairo_surface_t* s = a1Surface(8, gm::kArrowRows);
    cairo_surface_flush(s);
    for (int y = 0; y < gm::kArrowRows; ++y)
        for (int x = 0; x < 8; ++x)
            if ((gm::ArrowShape[y] << x) & 0x80) setA1(s, x, y);
    cairo_surface_mark_dirty(s);
    return s;
}

// The pattern matrix of orientation o: from the drawn bitmap's pixel space
// (X, Y) to the source's (u, v), for a source of w x h, as the driver's
// table of orientations has it. Pixel edges map to pixel edges, so the
// nearest filter takes each pixel's centre from one source pixel.
cairo_matrix_t orientation(int o, double w, double h) {
    cairo_matrix_t m;
    switch (o) {
    case 1: cairo_matrix_init(&m, 0, 1, -1, 0, w, 0); break;    // u = w - Y, v = X
    case 2: cairo_matrix_init(&m, -1, 0, 0, -1, w, h); break;   // u = w - X, v = h - Y
    case 3: cairo_matrix_init(&m, 0, -1, 1, 0, 0, h); break;    // u = Y, v = h - X
    case 4: cairo_matrix_init(&m, -1, 0, 0, 1, w, 0); break;    // u = w - X, v = Y
    case 5: cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0); break;     // u = Y, v = X
    case 6: cairo_matrix_init(&m, 1, 0, 0, -1, 0, h); break;    // u = X, v = h - Y
    case 7: cairo_matrix_init(&m, 0, -1, -1, 0, w, h); break;   // u = w - Y, v = h - X
    default: cairo_matrix_init_identity(&m); break;
    }
    return m;
}

// Sets the pattern's matrix to m applied after moving the user point
// (x, y) to the origin, and makes the pattern the source.
void placePattern(cairo_t* cr, cairo_pattern_t* p, cairo_matrix_t m, double x, double y) {
    cairo_matrix_translate(&m, -x, -y);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr, p);
}

}  // namespace

CairoScene::CairoScene(const Scene& scene)
    : scene_(scene), surface_(a1Surface(kWidth, kHeight)), cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, 1);
    const Op first = scene.calls.front().op;
    if (first == Op::Line) cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    if (first == Op::Text) source_ = glyphAtlas();
    if (first == Op::Bitmap) source_ = bitmapSource(scene.bitmap);
    if (first == Op::Cursor) {
        source_ = arrowSource();
        cairo_set_operator(cr_, CAIRO_OPERATOR_XOR);
    }
    if (source_) {
        pattern_ = cairo_pattern_create_for_surface(source_);
        cairo_pattern_set_filter(pattern_, CAIRO_FILTER_NEAREST);
    }
}

CairoScene::~CairoScene() {
    if (pattern_) cairo_pattern_destroy(pattern_);
    if (source_) cairo_surface_destroy(source_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void CairoScene::run() {
    // As if the picture had changed since: cairo skips a clear of a surface
    // it knows to be clear already.
    cairo_surface_mark_dirty(surface_);
    cairo_t* cr = cr_;
    for (const Call& c : scene_.calls) {
        const auto& a = c.a;
        switch (c.op) {
        case Op::FillRect:
        case Op::ClearRect:
            cairo_set_operator(cr, c.op == Op::ClearRect ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
            cairo_rectangle(cr, a[0], a[1], a[2] - a[0] + 1, a[3] - a[1] + 1);
            cairo_fill(cr);
            break;
        case Op::Line:
        case Op::WideLine:
            if (c.op == Op::WideLine) cairo_set_line_width(cr, a[4]);
            cairo_move_to(cr, a[0] + 0.5, a[1] + 0.5);
            cairo_line_to(cr, a[2] + 0.5, a[3] + 0.5);
            cairo_stroke(cr);
            break;
        case Op::FilledCircle:
            cairo_arc(cr, a[0] + 0.5, a[1] + 0.5, a[2] + 0.5, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case Op::Text: text(c); break;
        case Op::StrokeText: strokeText(c); break;
        case Op::Bitmap: bitmap(c); break;
        case Op::Cursor: cursor(c); break;
        }
    }
    cairo_surface_flush(surface_);
}

void CairoScene::text(const Call& c) {
    const std::string& s = scene_.texts[std::size_t(c.a[0])];
    const int top = c.a[2] - 7;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int x = c.a[1] + 8 * int(i);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, 8 * ((s[i] & 0x7F) - gm::kFirstGlyph), 0);
        placePattern(cr_, pattern_, m, x, top);
        cairo_rectangle(cr_, x, top, 8, 8);
        cairo_fill(cr_);
    }
}

void CairoScene::strokeText(const Call& c) {
    const std::string& s = scene_.texts[std::size_t(c.a[0])];
    const int m = c.a[3];
    cairo_move_to(cr_, c.a[1] + 0.5, c.a[2] + 0.5);
    for (char ch : s)
        for (const gm::u16* w = gm::strokeList(gm::u8(ch & 0x7F), false); *w; ++w) {
            const double dx = gm::strokeDx(*w) * m, dy = gm::strokeDy(*w) * m;
            if (gm::strokeDraws(*w)) cairo_rel_line_to(cr_, dx, dy);
            else cairo_rel_move_to(cr_, dx, dy);
        }
    cairo_stroke(cr_);
}

void CairoScene::bitmap(const Call& c) {
    const SourceBitmap& b = scene_.bitmap;
    const bool turned = c.a[2] & 1;
    placePattern(cr_, pattern_, orientation(c.a[2], b.width, b.height), c.a[0], c.a[1]);
    cairo_rectangle(cr_, c.a[0], c.a[1], turned ? b.height : b.width, turned ? b.width : b.height);
    cairo_fill(cr_);
}

void CairoScene::cursor(const Call& c) {
    const auto paintArrow = [this](int x, int y) {
        cairo_matrix_t m;
        cairo_matrix_init_identity(&m);
        placePattern(cr_, pattern_, m, x, y);
        cairo_rectangle(cr_, x, y, 8, gm::kArrowRows);
        cairo_fill(cr_);
    };
    if (cursorShown_) paintArrow(cursorX_, cursorY_);
    cursorX_ = c.a[0];
    cursorY_ = c.a[1];
    paintArrow(cursorX_, cursorY_);
    cursorShown_ = true;
}

bool CairoScene::pixel(int x, int y) {
    cairo_surface_flush(surface_);
    return *a1Word(surface_, x, y) & a1Bit(x);
}

void CairoScene::clear() {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cursorShown_ = false;
}

}  // namespace scenes
