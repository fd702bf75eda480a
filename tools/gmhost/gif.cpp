/*
 * Encodes a series of screens as a looping GIF through giflib. add compares each screen with the
 * one before it and keeps the changed rectangle in pending_; the next add or finish writes it out
 * with put. This delay of one frame exists because only finish knows which frame is the last and
 * gets the longer stay. giflib hands its bytes to write, which passes them to the output file and
 * stores any exception for check or finish to throw again.
 */
#include "gif.h"

#include <gif_lib.h>

#include <algorithm>

namespace gmhost {

namespace {

constexpr int kLastDelay = 200;  // the finished picture stays a while before the loop starts again
// Colour indices: 0 white, 1 black, 2 (transparent in every frame after the
// first) a pixel the frame leaves as it was.
constexpr unsigned char kUnchanged = 2;

}  // namespace

// Closing makes giflib write its end mark, so to_ is cleared first: write then refuses the bytes,
// and the close only frees giflib's memory.
GifWriter::~GifWriter() {
    if (!gif_) return;
    // Never finished (the run failed): nothing more reaches the file.
    to_ = nullptr;
    int error = 0;
    EGifCloseFile(gif_, &error);
}

// giflib's output function: C code cannot pass an exception on, so it is
// kept and thrown once giflib has returned.
int GifWriter::write(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* self = static_cast<GifWriter*>(gif->UserData);
    // Any count other than length tells giflib that the write failed. After one failure all later
    // writes are refused, so the first exception is the one kept.
    if (!self->to_ || self->failure_) return 0;
    try {
        self->to_->write(std::string_view(reinterpret_cast<const char*>(bytes), std::size_t(length)));
        return length;
    } catch (...) {
        self->failure_ = std::current_exception();
        return 0;
    }
}

void GifWriter::check(int status, const char* what) {
    // Looked at before status, as the file's own exception says more than the giflib error that it
    // caused.
    if (failure_) std::rethrow_exception(failure_);
    if (status == GIF_OK) return;
    throw host::FileError(std::string("cannot encode the GIF (") + what + "): " + GifErrorString(gif_->Error));
}

void GifWriter::start(unsigned width, unsigned height, host::OutputFile& to) {
    int error = 0;
    to_ = &to;
    gif_ = EGifOpen(this, write, &error);
    if (!gif_) throw host::FileError(std::string("cannot encode the GIF: ") + GifErrorString(error));
    // Picks GIF89a, which the delay, transparency and loop extensions need. It has to come before
    // the screen descriptor, as the header is written with that.
    EGifSetGifVersion(gif_, true);
    // giflib wants a power of two as the number of colours, so the three in use are filled up to
    // four.
    const GifColorType colours[4] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 255}, {255, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    const int status = map ? EGifPutScreenDesc(gif_, int(width), int(height), 2, 0, map) : GIF_ERROR;
    // giflib keeps its own copy of the map. It is freed before check, which may throw.
    GifFreeMapObject(map);
    check(status, "screen");
    // Looping forever.
    static const GifByteType kApplication[] = "NETSCAPE2.0";
    // Sub-block number 1, then the loop count as 16 bits, low byte first; 0 repeats without end.
    static const GifByteType kForever[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE), "loop");
    // 11 leaves out the literal's closing zero byte.
    check(EGifPutExtensionBlock(gif_, 11, kApplication), "loop");
    check(EGifPutExtensionBlock(gif_, 3, kForever), "loop");
    check(EGifPutExtensionTrailer(gif_), "loop");
}

void GifWriter::put(const Patch& p, bool last) {
    // DISPOSE_DO_NOT leaves each frame in place, so that the next patch is drawn over it. The last
    // frame's delay is raised to kLastDelay but not cut: 10 becomes 200, 500 stays 500.
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, last ? std::max(kLastDelay, int(frameDelay_)) : int(frameDelay_),
                                 first_ ? NO_TRANSPARENT_COLOR : int(kUnchanged)};
    first_ = false;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    // The control block applies to the image that follows it, so it goes before the descriptor.
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(length), extension), "frame delay");
    check(EGifPutImageDesc(gif_, int(p.left), int(p.top), int(p.width), int(p.height), false, nullptr), "frame");
    std::vector<GifPixelType> row;
    for (unsigned y = 0; y < p.height; ++y) {
        // Each row is copied, since EGifPutLine takes a pointer it may write through and p is
        // const.
        row.assign(p.pixels.begin() + std::ptrdiff_t(y) * p.width, p.pixels.begin() + std::ptrdiff_t(y + 1) * p.width);
        check(EGifPutLine(gif_, row.data(), int(p.width)), "frame");
    }
}

void GifWriter::add(const host::Picture& screen, host::OutputFile& to) {
    Patch patch;
    if (!gif_) {
        start(screen.width, screen.height, to);
        // The picture's bits serve directly as colour indices, 0 white and 1 black.
        patch = {0, 0, screen.width, screen.height, screen.bits};
    } else {
        // The smallest rectangle that holds every changed pixel (one pixel when none changed).
        unsigned x0 = screen.width, y0 = screen.height, x1 = 0, y1 = 0;
        for (unsigned y = 0; y < screen.height; ++y)
            for (unsigned x = 0; x < screen.width; ++x)
                if (screen.at(x, y) != last_.at(x, y)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        // With no change x0 is still the screen's width and x1 still 0. The frame becomes the
        // single pixel at 0, 0, stored as unchanged, and still takes its time in the animation.
        if (x0 > x1) x0 = x1 = y0 = y1 = 0;
        // Both corners belong to the rectangle, hence the + 1: changes from x 10 to x 12 give a
        // width of 3.
        patch = {x0, y0, x1 - x0 + 1, y1 - y0 + 1, {}};
        // Pixels that stayed are transparent: long runs of them pack small.
        patch.pixels.reserve(std::size_t(patch.width) * patch.height);
        for (unsigned y = y0; y <= y1; ++y)
            for (unsigned x = x0; x <= x1; ++x)
                patch.pixels.push_back(screen.at(x, y) == last_.at(x, y) ? kUnchanged : screen.at(x, y) ? 1 : 0);
    }
    if (pending_) put(*pending_, false);
    pending_ = std::move(patch);
    // Replaced only after the patch is built, which needs the old screen to compare with.
    last_ = screen;
}

void GifWriter::finish(host::OutputFile& to) {
    if (!gif_) {
        start(host::kScreenWidth, host::kScreenHeight, to);
        pending_ = Patch{0, 0, host::kScreenWidth, host::kScreenHeight,
                         std::vector<unsigned char>(host::kScreenWidth * host::kScreenHeight, 0)};
    }
    put(*pending_, true);
    pending_.reset();
    int error = 0;
    const int status = EGifCloseFile(gif_, &error);
    // giflib's handle is gone after the close. Null keeps the destructor from closing it again,
    // and the error is read from the local variable because gif_->Error can no longer be used.
    gif_ = nullptr;
    if (failure_) std::rethrow_exception(failure_);
    if (status != GIF_OK) throw host::FileError(std::string("cannot encode the GIF: ") + GifErrorString(error));
}

}  // namespace gmhost
