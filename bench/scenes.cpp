#include "bench/scenes.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "bench/support/open_host.h"

namespace scenes {

namespace {

using i16 = std::int16_t;

// mt19937 is the same sequence everywhere; the library's distributions are
// not, so the ranges are taken by remainder.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    int in(int lo, int hi) { return lo + int(engine_() % std::uint32_t(hi - lo + 1)); }

private:
    std::mt19937 engine_;
};

Call call(Op op, std::initializer_list<int> args) {
    Call c{op, {}};
    std::size_t i = 0;
    for (int v : args) c.a[i++] = i16(v);
    return c;
}

std::string randomText(Dice& dice, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += char(dice.in(0x21, 0x7E));
    return s;
}

// A scene of count calls, call i made by make(scene, i), which may also add
// the strings or the bitmap the call draws.
template <class Make>
Scene figures(const char* name, const char* what, int count, Make make) {
    Scene s;
    s.name = name;
    s.what = what;
    for (int i = 0; i < count; ++i) s.calls.push_back(make(s, i));
    return s;
}

Scene fullScreen(const char* name, Op op, std::uint8_t byte) {
    Scene s = figures(name, "one 720 x 696 rectangle", 1,
                      [op](Scene&, int) { return call(op, {0, 0, kWidth - 1, kHeight - 1}); });
    s.fillsScreenBytes = true;
    s.fillByte = byte;
    return s;
}

// Ends up to 200 pixels beyond every edge, so most lines are clipped.
Scene lines(Dice& dice) {
    return figures("lines", "10 000 random lines, clipped", 10000, [&dice](Scene&, int) {
        return call(Op::Line, {dice.in(-200, kWidth + 199), dice.in(-200, kHeight + 199), dice.in(-200, kWidth + 199),
                               dice.in(-200, kHeight + 199)});
    });
}

Scene circles(Dice& dice) {
    return figures("circles", "1 000 filled circles, radius 4 to 48", 1000, [&dice](Scene&, int) {
        return call(Op::FilledCircle, {dice.in(0, kWidth - 1), dice.in(0, kHeight - 1), dice.in(4, 48)});
    });
}

// Both ends at least 20 pixels inside the screen.
Scene wideLines(Dice& dice) {
    return figures("wide-lines", "500 filled bands, width 5 to 31", 500, [&dice](Scene&, int) {
        return call(Op::WideLine, {dice.in(20, kWidth - 21), dice.in(20, kHeight - 21), dice.in(20, kWidth - 21),
                                   dice.in(20, kHeight - 21), 2 * dice.in(2, 15) + 1});
    });
}

// Every cell on the screen; the x of a string is anywhere, so most cells
// straddle two bytes.
Scene bitmapText(Dice& dice) {
    return figures("bitmap-text", "2 000 characters: 40 strings of 50", 40, [&dice](Scene& s, int i) {
        s.texts.push_back(randomText(dice, 50));
        return call(Op::Text, {i, dice.in(0, kWidth - 400), dice.in(7, kHeight - 1)});
    });
}

// Sizes 2 to 4, on the screen.
Scene strokeText(Dice& dice) {
    return figures("stroke-text", "200 strings of 12 characters, size 2 to 4", 200, [&dice](Scene& s, int i) {
        s.texts.push_back(randomText(dice, 12));
        const int size = dice.in(2, 4);
        return call(Op::StrokeText,
                    {i, dice.in(0, kWidth - 1 - 12 * 9 * size), dice.in(8 * size, kHeight - 1 - 2 * size), size});
    });
}

// One 64 x 48 source of random bits drawn 100 times, orientation i mod 8,
// on the screen.
Scene bitmaps(Dice& dice) {
    Scene s = figures("bitmaps", "100 bitmaps of 64 x 48, 8 orientations", 100, [&dice](Scene&, int i) {
        return call(Op::Bitmap, {dice.in(0, kWidth - 64), dice.in(0, kHeight - 64), i % 8});
    });
    s.bitmap.width = 64;
    s.bitmap.height = 48;
    for (int i = 0; i < 8 * 48; ++i) s.bitmap.bytes.push_back(std::uint8_t(dice.in(0, 255)));
    return s;
}

// A random walk of the arrow's point, steps up to 16 pixels, on the screen.
Scene cursor(Dice& dice) {
    int x = kWidth / 2, y = kHeight / 2;
    return figures("cursor", "the arrow moved 10 000 times", 10000, [&](Scene&, int) {
        x = std::clamp(x + dice.in(-16, 16), 0, kWidth - 16);
        y = std::clamp(y + dice.in(-16, 16), 0, kHeight - 15);
        return call(Op::Cursor, {x, y});
    });
}

std::vector<Scene> makeAll() {
    Dice dice(20240601);
    std::vector<Scene> all;
    all.push_back(fullScreen("fill", Op::FillRect, 0xFF));
    all.push_back(fullScreen("clear", Op::ClearRect, 0x00));
    all.push_back(lines(dice));
    all.push_back(circles(dice));
    all.push_back(wideLines(dice));
    all.push_back(bitmapText(dice));
    all.push_back(strokeText(dice));
    all.push_back(bitmaps(dice));
    all.push_back(cursor(dice));
    return all;
}

}  // namespace

const std::vector<Scene>& all() {
    static const std::vector<Scene> scenes = makeAll();
    return scenes;
}

std::unique_ptr<host::Host> openHost(std::unique_ptr<host::Backend> backend) {
    // The scenes place their strings and bitmaps once for every call.
    auto h = std::make_unique<host::Host>(std::move(backend), bench_support::keptArguments());
    h->openDisplay(1);
    h->setWindow(0, 0, kWidth - 1, kHeight - 1);
    return h;
}

HostScene::HostScene(host::Host& h, const Scene& scene) : h_(h), scene_(scene) {
    for (const std::string& t : scene.texts) texts_.push_back(h.putText(t));
    if (!scene.bitmap.bytes.empty()) bitmap_ = h.putBytes(scene.bitmap.bytes);
    h.moveTo(0, 0);  // where the first PutBitmap's displacement starts
}

void HostScene::run() {
    const SourceBitmap& b = scene_.bitmap;
    for (const Call& c : scene_.calls) {
        const auto& a = c.a;
        switch (c.op) {
        case Op::FillRect: h_.fillRect(a[0], a[1], a[2], a[3]); break;
        case Op::ClearRect: h_.clearRect(a[0], a[1], a[2], a[3]); break;
        case Op::Line: h_.line(a[0], a[1], a[2], a[3]); break;
        case Op::FilledCircle: h_.oval(a[0], a[1], a[2], a[2], 1); break;
        case Op::WideLine: h_.wideLine(a[0], a[1], a[2], a[3], a[4], 1); break;
        case Op::Text: h_.textAt(texts_[std::size_t(a[0])], a[1], a[2]); break;
        case Op::StrokeText: h_.strokeAt(texts_[std::size_t(a[0])], a[1], a[2], a[3]); break;
        case Op::Bitmap: {
            // The odd orientations turn the source: its columns become rows.
            const bool turned = a[2] & 1;
            const int rows = turned ? b.width : b.height;
            const int bytesPerRow = (turned ? b.height : b.width) / 8;
            h_.putBitmap(bitmap_, i16(rows), i16(bytesPerRow), i16(a[0] - curX_), i16(a[1] - curY_),
                         i16(b.width - 1), i16(b.height - 1), std::uint16_t(a[2]));
            curX_ = a[0];
            curY_ = a[1];
            break;
        }
        case Op::Cursor: h_.placeCursor(1, a[0], a[1]); break;
        }
    }
}

void memsetRows(std::uint8_t* displayMemory, std::uint8_t value) {
    for (int y = 0; y < kHeight; ++y) std::memset(displayMemory + rowAddress(y), value, kRowBytes);
}

}  // namespace scenes
