// An animated GIF of the screen as a script draws it: one frame per call that
// may change the screen, each stored as the rectangle that changed, the
// pixels in it that stayed transparent.
#pragma once

#include <string>
#include <vector>

#include "host/picture.h"

namespace gmhost {

class GifRecorder {
public:
    void add(const host::Picture& screen);
    // The whole GIF, looping; a blank screen when no frame was added. Throws
    // host::FileError when giflib fails.
    std::string finish() const;
    std::size_t frames() const { return frames_.size(); }

private:
    struct Patch {
        unsigned left = 0, top = 0, width = 0, height = 0;
        std::vector<unsigned char> pixels;  // colour indices, row by row
    };
    std::vector<Patch> frames_;
    host::Picture last_;
};

}  // namespace gmhost
