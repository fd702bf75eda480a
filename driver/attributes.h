// The calls that read or save the drawing state as a whole.
#pragma once

#include "core/state.h"

namespace gm {

// Colour 0 stays 0; every colour from 1 to 15 becomes 15.
inline constexpr u8 ColorMap[16] = {0, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};

void GetExtent(Driver& d, FarPtr maxXOut, FarPtr maxYOut);
u8 GetColor(Driver& d);
void SetColor(Driver& d, u16 colour);
void PushState(Driver& d);
void PopState(Driver& d);

}  // namespace gm
