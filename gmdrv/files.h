// Reading and writing whole files, in namespace gmdrv.
#pragma once

#include "gmdrv/standard.h"
#include "host/files.h"

namespace gmdrv {

using host::FileError;
using host::readFile;
using host::writeFile;

}  // namespace gmdrv
