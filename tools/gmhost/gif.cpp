/*
 * Records screens as patches and encodes them with giflib into a string. add keeps only the
 * rectangle that differs from the screen before; finish lays the patches over one another in that
 * order, so no frame is disposed of and transparent pixels show what lies beneath. The screens
 * must all have one size, since add reads the last one at the new one's coordinates. finish leaves
 * the recorder unchanged.
 */
#include "gif.h"

#include <gif_lib.h>

#include <algorithm>

namespace gmhost {

namespace {

constexpr int kFrameDelay = 10;  // hundredths of a second
constexpr int kLastDelay = 200;  // the finished picture stays a while before the loop starts again
// Colour indices: 0 white, 1 black, 2 (transparent in every frame after the
// first) a pixel the frame leaves as it was.
constexpr unsigned char kUnchanged = 2;

// UserData is the string finish gave to EGifOpen, so it must outlive the handle. Returning the
// full length tells giflib that every byte was taken.
int appendToString(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), std::size_t(length));
    return length;
}

void check(int status, GifFileType* gif, const char* what) {
    if (status == GIF_OK) return;
    throw host::FileError(std::string("cannot encode the GIF (") + what + "): " + GifErrorString(gif->Error));
}

// The 11 leaves out the literal's closing zero. In kForever the last two bytes are the repeat
// count, where 0 means without end.
void putLoop(GifFileType* gif) {
    static const GifByteType kApplication[] = "NETSCAPE2.0";
    static const GifByteType kForever[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "loop");
    check(EGifPutExtensionBlock(gif, 11, kApplication), gif, "loop");
    check(EGifPutExtensionBlock(gif, 3, kForever), gif, "loop");
    check(EGifPutExtensionTrailer(gif), gif, "loop");
}

}  // namespace

void GifRecorder::add(const host::Picture& screen) {
    Patch patch;
    if (frames_.empty()) {
        // The bits become colour indices as they are: 0 white, 1 black.
        patch = {0, 0, screen.width, screen.height, screen.bits};
    } else {
        // The smallest rectangle that holds every changed pixel (one pixel when none changed).
        unsigned x0 = screen.width, y0 = screen.height, x1 = 0, y1 = 0;
        // The edges start inverted, so the first changed pixel sets all four. Changes at (5,2) and
        // (9,4) give a patch at 5,2 that is 5 wide and 3 high.
        for (unsigned y = 0; y < screen.height; ++y)
            for (unsigned x = 0; x < screen.width; ++x)
                if (screen.at(x, y) != last_.at(x, y)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        // x0 is still the width when nothing changed. The single transparent pixel keeps the frame
        // and its delay.
        if (x0 > x1) x0 = x1 = y0 = y1 = 0;
        patch = {x0, y0, x1 - x0 + 1, y1 - y0 + 1, {}};
        // Pixels that stayed are transparent: long runs of them pack small.
        for (unsigned y = y0; y <= y1; ++y)
            for (unsigned x = x0; x <= x1; ++x)
                patch.pixels.push_back(screen.at(x, y) == last_.at(x, y) ? kUnchanged : screen.at(x, y) ? 1 : 0);
    }
    frames_.push_back(std::move(patch));
    last_ = screen;
}

std::string GifRecorder::finish() const {
    std::vector<Patch> frames = frames_;
    if (frames.empty())
        frames.push_back({0, 0, host::kScreenWidth, host::kScreenHeight,
                          std::vector<unsigned char>(host::kScreenWidth * host::kScreenHeight, 0)});
    const unsigned width = frames.front().width, height = frames.front().height;

    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendToString, &error);
    if (!gif) throw host::FileError(std::string("cannot encode the GIF: ") + GifErrorString(error));
    try {
        // Delays, transparency and looping need GIF89a, and the version goes out with the screen
        // descriptor.
        EGifSetGifVersion(gif, true);
        // A colour table's size is a power of two, so three indices need a fourth entry as filler.
        const GifColorType colours[4] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 255}, {255, 0, 255}};
        ColorMapObject* map = GifMakeMapObject(4, colours);
        const int status = map ? EGifPutScreenDesc(gif, int(width), int(height), 2, 0, map) : GIF_ERROR;
        // giflib keeps its own copy of the map; freeing it before check avoids a leak when check
        // throws.
        GifFreeMapObject(map);
        check(status, gif, "screen");
        putLoop(gif);
        std::vector<GifPixelType> row;
        // A control extension applies to the image after it, so it is written first.
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Patch& p = frames[i];
            GraphicsControlBlock control{DISPOSE_DO_NOT, false, i + 1 == frames.size() ? kLastDelay : kFrameDelay,
                                         i == 0 ? NO_TRANSPARENT_COLOR : int(kUnchanged)};
            GifByteType extension[4];
            const std::size_t length = EGifGCBToExtension(&control, extension);
            check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension), gif, "frame delay");
            check(EGifPutImageDesc(gif, int(p.left), int(p.top), int(p.width), int(p.height), false, nullptr), gif,
                  "frame");
            for (unsigned y = 0; y < p.height; ++y) {
                // Row y starts at y * width: with width 5, row 2 is pixels 10 to 14. EGifPutLine
                // wants a non-const pointer, hence the copy.
                row.assign(p.pixels.begin() + std::ptrdiff_t(y) * p.width,
                           p.pixels.begin() + std::ptrdiff_t(y + 1) * p.width);
                check(EGifPutLine(gif, row.data(), int(p.width)), gif, "frame");
            }
        }
    } catch (...) {
        // Frees the handle; the exception already under way is the one reported.
        EGifCloseFile(gif, &error);
        throw;
    }
    // Closing writes the GIF's trailer, so out is complete only after this.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        throw host::FileError(std::string("cannot encode the GIF: ") + GifErrorString(error));
    return out;
}

}  // namespace gmhost
