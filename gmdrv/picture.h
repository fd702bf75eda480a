// The screen as a picture, and its PNG and PBM files' bytes, in namespace
// gmdrv.
#pragma once

#include "gmdrv/standard.h"
#include "host/picture.h"

namespace gmdrv {

using host::decodePbm;
using host::encodePbm;
using host::encodePng;
using host::kScreenHeight;
using host::kScreenWidth;
using host::Picture;
using host::screenPicture;

}  // namespace gmdrv
