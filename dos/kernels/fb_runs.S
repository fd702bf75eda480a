// Inverting a run of the frame-buffer window (FS): the doublewords by a
// near call into a row of 24 NOTs, entered so that it ends at the run's
// last doubleword (a whole screen row is 22 and a half), then a word and a
// byte as the count's low bits ask.
//   in:  BX = offset just past the run's doublewords, CL = the count
//        (bits 1 and 0 used), the entry point 5 bytes a doubleword before
//        gm_fb_not_end
//   out: BX past the run; flags changed, nothing else
        .code16
        .section .text.gm_fb_not, "ax"
        .irp k, 96, 92, 88, 84, 80, 76, 72, 68, 64, 60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4
        notl    %fs:-\k(%bx)                    // 5 bytes each: 64 66 F7 57 disp8
        .endr
        .globl  gm_fb_not_end
gm_fb_not_end:
        testb   $2, %cl
        jz      1f
        notw    %fs:(%bx)
        addw    $2, %bx
1:      testb   $1, %cl
        jz      2f
        notb    %fs:(%bx)
2:      retl
