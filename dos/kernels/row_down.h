// One row down of the interleave, for the kernels in assembly: BX (a row's
// window offset, or that of a byte in it) to the other half of the window;
// from an odd row the bank toggled in \bank (AL, or a byte in memory that AL
// then takes) and written to the bank register (DX its port), and every
// fourth row the next row of the quarter, 90 bytes on. Then on at \row.
#include "adapter/bank_register.h"

        .macro  row_down row, bank=%al
        addw    $0x8000, %bx
        jnc     \row
        xorb    $GM_BANK_TOGGLE, \bank
        .ifnc   \bank, %al
        movb    \bank, %al
        .endif
        outb    %al, %dx
        testb   $GM_BANK_TOGGLE, %al
        jnz     \row
        addw    $90, %bx
        jmp     \row
        .endm
