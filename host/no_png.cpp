// PNG output of a build without libpng (GMDRV_PNG=OFF): there is none, and
// a run that asks for a PNG is told so.
#include "host/picture.h"

namespace host {

std::string encodePng(const Picture&) {
    throw FileError("this build writes no PNG (configured with GMDRV_PNG=OFF)");
}

}  // namespace host
