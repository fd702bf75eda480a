// The rows of a table of spans combined into the window (gm::SpanRows,
// shapes/span_table.h): one pass that keeps the table's segment in GS and the
// window's in ES, each entry's two words read, cut and moved, the bank
// register written for each row drawn, the row's window offset and bank
// stepped from row to row. The ends and the bytes between of an OR and an
// XOR row are written once, as a macro.
//   in:  SI = the SpanRows (DS = SS), its bank and drawn as the bank
//        register takes them (GM_BANK_0 or GM_BANK_1, adapter/bank_register.h;
//        layouts.cpp checks the parity this walk tells them by);
//        FS = the window (A000h)
//   out: its drawn, count, off and bank changed; EAX, BX, CX, DX, SI, DI
//        and flags changed
#include "adapter/bank_register.h"
#include "dos/kernels/layouts.h"
        .code16
        .set    TABLE, SPAN_ROWS_TABLE
        .set    TABLE_SEG, SPAN_ROWS_TABLE_SEG
        .set    COUNT, SPAN_ROWS_COUNT
        .set    OFF, SPAN_ROWS_OFF
        .set    BANK, SPAN_ROWS_BANK
        .set    DRAWN, SPAN_ROWS_DRAWN
        .set    INVERT, SPAN_ROWS_INVERT
        .set    SHIFT, SPAN_ROWS_SHIFT

// The DX bytes between a row's two ends (at least one), from ES:DI, set.
        .macro  setBytes
        movw    %dx, %cx                        // doublewords, then bytes
        shrw    $2, %cx
        movl    $-1, %eax
        rep stosl
        movw    %dx, %cx
        andw    $3, %cx
        rep stosb
        .endm

// The same bytes, from FS:DI, inverted: doublewords, then a word and a byte
// as the count's low bits ask.
        .macro  invertBytes
        movw    %dx, %cx
        shrw    $2, %cx
        jz      7f
6:      notl    %fs:(%di)
        addw    $4, %di
        loop    6b
7:      testb   $2, %dl
        jz      8f
        notw    %fs:(%di)
        addw    $2, %di
8:      testb   $1, %dl
        jz      9f
        notb    %fs:(%di)
9:
        .endm

// A row's two ends combined by op (orb or xorb), then the bytes between
// them by between (setBytes or invertBytes); then on to done.
        .macro  ends op, between, done
        testw   %dx, %dx
        jnz     4f
        andb    %al, %ah
        \op     %ah, %fs:(%di)
        jmp     \done
4:      \op     %ah, %fs:(%di)
        \op     %al, %fs:(%edi,%edx)
        incw    %di
        decw    %dx
        jz      \done
        \between
        .endm

        .section .text.gm_span_rows, "ax"
        .globl  gm_span_rows
gm_span_rows:
        pushw   %bp
        pushw   %es
        movw    %si, %bp
        movw    $0xA000, %ax
        movw    %ax, %es
        movw    TABLE_SEG(%bp), %gs
        movw    TABLE(%bp), %si
        movw    OFF(%bp), %bx
.Lrow:
        movswl  %gs:(%si), %ecx                 // lo and hi moved, cut to the screen
        addl    SHIFT(%bp), %ecx
        jns     1f
        xorl    %ecx, %ecx
1:      movswl  %gs:2(%si), %edi
        addl    SHIFT(%bp), %edi
        cmpl    $719, %edi
        jle     2f
        movl    $719, %edi
2:      cmpl    %edi, %ecx
        jg      .Lnext                          // nothing of the row is left
        movb    BANK(%bp), %al                  // the bank register, with its bits
        movb    %al, DRAWN(%bp)
        movw    $GM_BANK_PORT, %dx
        outb    %al, %dx
        // The masks of the first and the last byte in AH and AL, the bytes
        // after the first in DX, the first byte's window offset in DI (the
        // upper halves of EDX and EDI clear).
        movzwl  %di, %edx
        shrw    $3, %dx
        andl    $7, %edi
        movb    _ZN2gm9RightMaskE(%edi), %al    // gm::RightMask[x & 7]
        movzwl  %cx, %edi
        shrw    $3, %di
        andl    $7, %ecx
        movb    _ZN2gm8LeftMaskE(%ecx), %ah     // gm::LeftMask[x & 7]
        subw    %di, %dx
        addw    %bx, %di
        testb   $1, INVERT(%bp)
        jnz     .Linvert
        ends    orb, setBytes, .Lnext
.Lnext:
        addw    $4, %si
        decw    COUNT(%bp)
        jz      .Ldone
        addw    $0x8000, %bx                    // one row down: the other half of the window,
        jnc     .Lrow
        xorb    $GM_BANK_TOGGLE, BANK(%bp)      // from an odd row the other bank (bank 0 has
        jpo     .Lrow                           // even parity, bank 1 odd), and every fourth
        addw    $90, %bx                        // row the next row of the quarter
        jmp     .Lrow
.Linvert:
        ends    xorb, invertBytes, .Lnext
        jmp     .Lnext
.Ldone:
        popw    %es
        popw    %bp
        retl
