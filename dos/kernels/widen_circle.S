// A circle's points recorded in a table of word pairs, one a row
// (gm::WidenCircle, shapes/wide_arc.h): the table's segment in GS, the
// walk's state in registers, x saturated to 16 bits only where it moves.
//   in:  SI = the WidenCircle (DS = SS)
//   out: EAX, EBX, ECX, EDX, ESI, EDI and flags changed
#include "dos/kernels/layouts.h"
        .code16
        .set    ENTRY, WIDEN_CIRCLE_ENTRY
        .set    ENTRY_SEG, WIDEN_CIRCLE_ENTRY_SEG
        .set    COUNT, WIDEN_CIRCLE_COUNT
        .set    X, WIDEN_CIRCLE_X
        .set    SX, WIDEN_CIRCLE_SX
        .set    E, WIDEN_CIRCLE_E
        .set    STEP, WIDEN_CIRCLE_STEP
        .set    TWO_G, WIDEN_CIRCLE_TWO_G

        .section .text.gm_widen_circle, "ax"
        .globl  gm_widen_circle
gm_widen_circle:
        pushw   %bp
        movw    %si, %bp
        movw    ENTRY_SEG(%bp), %gs
        // EBX: the entry's offset in BX, and above it the count, negated,
        // so that the step past the last row carries out of EBX.
        movw    COUNT(%bp), %bx
        negw    %bx
        shll    $16, %ebx
        movw    ENTRY(%bp), %bx
        movl    E(%bp), %eax
        movl    STEP(%bp), %ecx
        movl    TWO_G(%bp), %edx
        movl    X(%bp), %edi
        jmp     .Lsaturate
.Lrow:  cmpw    %gs:(%bx), %si                  // the pair widened to cover x
        jge     1f
        movw    %si, %gs:(%bx)
1:      cmpw    %gs:2(%bx), %si
        jle     2f
        movw    %si, %gs:2(%bx)
2:      addl    $0x10004, %ebx                  // the next row, if any
        jc      .Ldone
        addl    %ecx, %eax                      // e takes step, step 2 less
        leal    -2(%ecx), %ecx
        js      .Lless
        cmpl    %edx, %eax
        jl      .Lrow
.Lmore: subl    %edx, %eax                      // x outward while e >= 2g
        addl    $2, %edx
        addl    SX(%bp), %edi
        cmpl    %edx, %eax
        jge     .Lmore
.Lsaturate:
        movswl  %di, %esi                       // x in SI, saturated
        cmpl    %edi, %esi
        je      .Lrow
        movw    $32767, %si
        testl   %edi, %edi
        jns     .Lrow
        movw    $-32768, %si
        jmp     .Lrow
.Lless: subl    $2, %edx                        // x inward while e < 0
        addl    %edx, %eax
        subl    SX(%bp), %edi
        testl   %eax, %eax
        js      .Lless
        jmp     .Lsaturate
.Ldone: popw    %bp
        retl
