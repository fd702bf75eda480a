// The OR/XOR write mode that the combining rasters follow.
#pragma once

#include "core/state.h"

namespace gm {

void XorMode(Driver& d);
void OrMode(Driver& d);

}  // namespace gm
