// Opening and closing the display, and the driver's two DOS memory blocks:
// the ScaleTable and the 16 KB WorkBuffer.
#pragma once

#include "core/state.h"

namespace gm {

inline constexpr u8 kNoMemory = 8;
// The error byte of OpenDisplay and AllocTables when the DOS image finds a
// processor older than the 386: no code DOS's memory functions give (7 to
// 9), nor the ScaleTable's 8, and 86h reads as "8086".
inline constexpr u8 kOldProcessor = 0x86;

// The host's error byte during one call: the first failure reported stays,
// and a later success does not write 0 over it.
class ErrorByte {
public:
    ErrorByte(Driver& d, FarPtr cell) : d_(d), cell_(cell) {}
    void fail(u8 code) {
        if (failed_) return;
        failed_ = true;
        d_.io.farWrite8(cell_, code);
    }
    void succeed() {
        if (!failed_) d_.io.farWrite8(cell_, 0);
    }

private:
    Driver& d_;
    FarPtr cell_;
    bool failed_ = false;
};

u16 OpenDisplay(Driver& d, FarPtr bufSegOut, u16 maxScale, FarPtr errOut);
void CloseDisplay(Driver& d);
u16 AllocTables(Driver& d, FarPtr bufSegOut, u16 maxScale, FarPtr errOut);
void FreeTables(Driver& d);
FarPtr GetWorkBuffer(Driver& d);

// Paragraphs of the ScaleTable block for the largest scale the host will use.
u16 scaleTableParas(u16 maxScale);

void AllocWorkBuffer(Driver& d, FarPtr bufSegOut, ErrorByte& err);
void FreeWorkBuffer(Driver& d);

}  // namespace gm
