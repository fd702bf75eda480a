/* The DOS image: one segment from offset 0 holding code, constants and
   data (CS = DS = SS at run time), then the uninitialised stack. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(image_start)

SECTIONS
{
    . = 0;
    .text : {
        KEEP(*(.image_start))
        KEEP(*(.image_notice))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    /* Zero-initialised data is stored in the load module too: the image
       relies on nothing being cleared for it. */
    .data : {
        *(.data .data.*)
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(16);
    }
    __load_end = .;
    .stack (NOLOAD) : {
        . += 1280;
        __stack_top = .;
    }
    __image_end = .;
    __image_paragraphs = ABSOLUTE((__image_end + 15) / 16);

    .gm_relocs 0 (INFO) : { KEEP(*(.gm_relocs)) }
    .gm_info 0 (INFO) : { KEEP(*(.gm_info)) }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}
