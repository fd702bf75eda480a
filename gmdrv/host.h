// The host library in one namespace, gmdrv: a back end runs the driver (the
// native build or the DOS image under the emulator) on a simulated PC, and
// gmdrv::Host calls its entries, one typed method each (docs/api.md).
#pragma once

#include "gmdrv/standard.h"
#include "host/backend.h"
#include "host/host.h"

namespace gmdrv {

using host::i16;
using host::u16;
using host::u32;
using host::u8;

using host::Backend;
using host::makeDosBackend;
using host::makeNativeBackend;

using host::Band;
using host::CallResult;
using host::CaptureInfo;
using host::Cell;
using host::Far;
using host::Fill;
using host::Host;
using host::HostConfig;
using host::HostError;
using host::LoadInfo;
using host::OpenResult;
using host::Orientation;

}  // namespace gmdrv
