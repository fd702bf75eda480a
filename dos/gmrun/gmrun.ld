/* gmrun.exe: one segment from offset 0 holding code, constants and data
   (CS = DS = SS at run time), then the uninitialised stack. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(gmrun_start)

SECTIONS
{
    . = 0;
    .text : {
        KEEP(*(.start))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    /* Zero-initialised data is stored too (start.S gives the section one
       stored word): nothing has to be cleared at the start. */
    .data : {
        *(.data .data.*)
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(16);
    }
    __load_end = .;
    .stack (NOLOAD) : {
        . += 4096;
        __stack_top = .;
    }
    __image_end = .;

    .gm_info 0 (INFO) : { KEEP(*(.gm_info)) }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}
