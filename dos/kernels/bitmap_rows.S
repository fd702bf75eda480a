// The rows of a bitmap combined into the window (gm::BitmapRows,
// text/bitmap.h): the source's segment in GS, each row's bytes from SI to
// DI as blocks or shifted across two frame bytes, then the row step of the
// frame position (the half of the window every row, the bank every second,
// the row within the quarter every fourth) with the bank register written
// where it changes, or for every row. Each loop comes once for OR and once
// for XOR, so that the mode is chosen once a call.
//   in:  SI = the BitmapRows (DS = SS), its bank as the bank register takes
//        it (GM_BANK_0 or GM_BANK_1, adapter/bank_register.h); its count at
//        most 90 when not kBlocks; FS = the window (A000h)
//   out: its rows 0; EAX, BX, CX, DX, SI, DI and flags changed
#include "adapter/bank_register.h"
#include "dos/kernels/layouts.h"
        .code16
        .set    SRC, BITMAP_ROWS_SRC
        .set    SRC_SEG, BITMAP_ROWS_SRC_SEG
        .set    STRIDE, BITMAP_ROWS_STRIDE
        .set    ROWS, BITMAP_ROWS_ROWS
        .set    OFF, BITMAP_ROWS_OFF
        .set    COUNT, BITMAP_ROWS_COUNT
        .set    BANK, BITMAP_ROWS_BANK
        .set    SHIFT, BITMAP_ROWS_SHIFT
        .set    FLAGS, BITMAP_ROWS_FLAGS

// The next row, with SI and DI count bytes past the start of the row just
// drawn, BL the bank and BH the flags: the loop at \row again, or the
// return after the last row.
.macro  next_row row
        decw    ROWS(%bp)
        jz      .Ldone
        subw    COUNT(%bp), %si
        addw    STRIDE(%bp), %si
        subw    COUNT(%bp), %di
        xorw    $0x8000, %di                    // the odd row of the pair: same bank
        js      7f
        xorb    $GM_BANK_TOGGLE, %bl            // the next pair: the other bank,
        testb   $GM_BANK_TOGGLE, %bl
        jnz     8f
        addw    $FRAME_ROW_BYTES, %di           // and from bank 1 to 0 the next row
        jmp     8f
7:      testb   $BITMAP_ROWS_EACH_ROW, %bh
        jz      \row
8:      movb    %bl, %al
        movw    $GM_BANK_PORT, %dx
        outb    %al, %dx
        jmp     \row
.endm

// A row as doublewords, then a word and a byte as the count asks.
.macro  block_rows op
1:      movw    COUNT(%bp), %cx
        shrw    $2, %cx
        jz      3f
2:      lodsl   %gs:(%si), %eax
        \op\()l %eax, %fs:(%di)
        addw    $4, %di
        loop    2b
3:      testb   $2, COUNT(%bp)
        jz      4f
        lodsw   %gs:(%si), %ax
        \op\()w %ax, %fs:(%di)
        addw    $2, %di
4:      testb   $1, COUNT(%bp)
        jz      5f
        lodsb   %gs:(%si), %al
        \op\()b %al, %fs:(%di)
        incw    %di
5:      next_row 1b
.endm

// A row a byte at a time, CL the shift: AH the source byte before, AL the
// one read; the frame byte takes the low byte of AX shifted right.
.macro  shifted_rows op
1:      xorb    %al, %al
        testb   $BITMAP_ROWS_LEAD, %bh
        jz      2f
        movb    %gs:-1(%si), %al
2:      movb    COUNT(%bp), %ch
        testb   %ch, %ch
        jz      4f
3:      movb    %al, %ah
        lodsb   %gs:(%si), %al
        movw    %ax, %dx
        shrw    %cl, %dx
        \op\()b %dl, %fs:(%di)
        incw    %di
        decb    %ch
        jnz     3b
4:      testb   $BITMAP_ROWS_TAIL, %bh          // what is shifted out of the last
        jz      5f
        movb    %al, %dh
        xorb    %dl, %dl
        shrw    %cl, %dx
        \op\()b %dl, %fs:(%di)
5:      next_row 1b
.endm

        .section .text.gm_bitmap_rows, "ax"
        .globl  gm_bitmap_rows
gm_bitmap_rows:
        pushw   %bp
        movw    %si, %bp
        movw    SRC_SEG(%bp), %gs
        movw    SRC(%bp), %si
        movw    OFF(%bp), %di
        movb    BANK(%bp), %bl
        movb    FLAGS(%bp), %bh
        movb    %bl, %al
        movw    $GM_BANK_PORT, %dx
        outb    %al, %dx
        movb    SHIFT(%bp), %cl
        testb   $BITMAP_ROWS_BLOCKS, %bh
        jz      .Lshifted
        testb   $BITMAP_ROWS_INVERT, %bh
        jnz     .Lblocks_xor
        block_rows or
.Lblocks_xor:
        block_rows xor
.Lshifted:
        testb   $BITMAP_ROWS_INVERT, %bh
        jnz     .Lshifted_xor
        shifted_rows or
.Lshifted_xor:
        shifted_rows xor
.Ldone:
        popw    %bp
        retl
