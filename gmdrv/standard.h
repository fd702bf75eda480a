// gmdrv's headers are C++20: compile with -std=c++20 (pkg-config's Cflags and
// the CMake target gmdrv::host give it).
#pragma once

#if __cplusplus < 202002L
#error "gmdrv's headers need C++20: compile with -std=c++20"
#endif
