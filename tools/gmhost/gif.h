// An animated GIF of the screen as a script draws it: one frame per call that
// may change the screen, each stored as the rectangle that changed, the
// pixels in it that stayed transparent. Each frame is encoded into the file
// when the next one comes (the last one's delay is longer), so that memory
// stays that of two screens however many frames there are.
#pragma once

#include <exception>
#include <optional>
#include <vector>

#include "host/files.h"
#include "host/picture.h"

struct GifFileType;

namespace gmhost {

class GifWriter {
public:
    // frameDelay: hundredths of a second each frame stays (the last one
    // longer).
    explicit GifWriter(unsigned frameDelay = 10) : frameDelay_(frameDelay) {}
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Both throw host::FileError when giflib or the file fails; every call
    // gets the same file.
    void add(const host::Picture& screen, host::OutputFile& to);
    // The last frame and the end of the GIF, looping; a blank screen when no
    // frame was added.
    void finish(host::OutputFile& to);

private:
    struct Patch {
        unsigned left = 0, top = 0, width = 0, height = 0;
        std::vector<unsigned char> pixels;  // colour indices, row by row
    };
    void start(unsigned width, unsigned height, host::OutputFile& to);
    void put(const Patch& patch, bool last);
    void check(int status, const char* what);
    static int write(GifFileType* gif, const unsigned char* bytes, int length);

    unsigned frameDelay_;
    GifFileType* gif_ = nullptr;
    host::OutputFile* to_ = nullptr;
    std::exception_ptr failure_;  // what the file threw while giflib wrote to it
    bool first_ = true;           // the next frame put is the first
    std::optional<Patch> pending_;
    host::Picture last_;
};

}  // namespace gmhost
