// Two reorientations of a bitmap's rows (text/bitmap.h), the source in GS
// and the result in ES, the source read forwards row by row from its last
// row up.
//   gm_half_turn (gm::HalfTurn): each row's bytes looked up in the table of
//     reversed bytes and written from the result row's end down; shifted
//     rows through AX, the byte before in AH.
//     in:  SI = the HalfTurn (DS = SS); the table gm::ByteReversed (DS)
//   gm_flip_rows (gm::FlipRows): each row as doublewords, then bytes.
//     in:  SI = the FlipRows (DS = SS)
//   out: its rows 0; EAX, BX, CX, DX, SI, DI and flags changed
#include "dos/kernels/layouts.h"
        .code16

// BP on the record, which both lay out alike (layouts.cpp): GS:SI on the
// source, ES:DI on the result; BP and ES saved.
.macro  enter_rows
        pushw   %bp
        pushw   %es
        movw    %si, %bp
        movw    HALF_TURN_SRC_SEG(%bp), %gs
        movw    HALF_TURN_OUT_SEG(%bp), %es
        movw    HALF_TURN_SRC(%bp), %si
        movw    HALF_TURN_OUT(%bp), %di
.endm

        .section .text.gm_half_turn, "ax"
        .globl  gm_half_turn
gm_half_turn:
        enter_rows
        movw    HALF_TURN_PITCH(%bp), %dx       // from a row's end to the next's
        shlw    $1, %dx
        movw    $_ZN2gm12ByteReversedE, %bx
        movb    HALF_TURN_SHIFT(%bp), %cl
        testb   %cl, %cl
        jnz     .Lshifted_turn
1:      movw    HALF_TURN_PITCH(%bp), %cx      // two bytes at a time, then the odd one
        shrw    $1, %cx
        jz      3f
2:      lodsw   %gs:(%si), %ax
        xlatb
        xchgb   %al, %ah
        xlatb
        movw    %ax, %es:-1(%di)
        subw    $2, %di
        loop    2b
3:      testb   $1, HALF_TURN_PITCH(%bp)
        jz      4f
        lodsb   %gs:(%si), %al
        xlatb
        movb    %al, %es:(%di)
        decw    %di
4:      subw    %dx, %si
        addw    %dx, %di
        decw    HALF_TURN_ROWS(%bp)
        jnz     1b
        jmp     .Lturned
.Lshifted_turn:
        pushw   %dx
1:      movw    HALF_TURN_PITCH(%bp), %ax
        movw    %ax, HALF_TURN_LEFT(%bp)
        xorb    %ah, %ah
2:      lodsb   %gs:(%si), %al
        movw    %ax, %dx
        movb    %al, %ah
        shrw    %cl, %dx
        movb    %dl, %al
        xlatb
        movb    %al, %es:(%di)
        decw    %di
        decw    HALF_TURN_LEFT(%bp)
        jnz     2b
        popw    %dx
        subw    %dx, %si
        addw    %dx, %di
        pushw   %dx
        decw    HALF_TURN_ROWS(%bp)
        jnz     1b
        popw    %dx
.Lturned:
        popw    %es
        popw    %bp
        retl

        .section .text.gm_flip_rows, "ax"
        .globl  gm_flip_rows
gm_flip_rows:
        enter_rows
        movw    FLIP_ROWS_PITCH(%bp), %bx       // doublewords in BX, bytes left in AX
        movw    %bx, %ax
        andw    $3, %ax
        shrw    $2, %bx
        movw    FLIP_ROWS_PITCH(%bp), %dx       // from a row's end to the one above
        shlw    $1, %dx
1:      movw    %bx, %cx
        rep movsl %gs:(%si), %es:(%di)
        movw    %ax, %cx
        rep movsb %gs:(%si), %es:(%di)
        subw    %dx, %si
        decw    FLIP_ROWS_ROWS(%bp)
        jnz     1b
        popw    %es
        popw    %bp
        retl
