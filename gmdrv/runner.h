// Running a whole call script, as gmhost run does, in namespace gmdrv.
#pragma once

#include "gmdrv/standard.h"
#include "host/runner.h"

namespace gmdrv {

using host::BackendChoice;
using host::kExitBadScript;
using host::kExitFailed;
using host::kExitOk;
using host::OutputPaths;
using host::RunOptions;
using host::RunResult;
using host::runScriptText;

}  // namespace gmdrv
