// The DOS back end of a build without the emulator (GMDRV_DOS_BACKEND=OFF):
// there is none, and a script that asks for it is told so.
#include "host/backend.h"

namespace host {

std::unique_ptr<Backend> makeDosBackend(std::string& why) {
    why = "this build has no DOS back end (configured with GMDRV_DOS_BACKEND=OFF)";
    return nullptr;
}

}  // namespace host
