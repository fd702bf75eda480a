#include "host/backend.h"

namespace host {

std::unique_ptr<Backend> makeDosBackend(std::string& why) {
    why = "the DOS image back end is not part of this build yet; use --backend native";
    return nullptr;
}

}  // namespace host
