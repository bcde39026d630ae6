/* Tiny model: code, data, BSS, stack and heap in one 64 KiB segment, linked
   at offset 0 of the load image. Only .startup, .text, .rodata and .data
   are in the file; BSS and the stack are the memory the EXE header asks
   for beyond the image; the heap runs from __heap_start to the end of the
   memory block DOS gave the program (at most the end of the segment). */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_SIZE = 0x1000;

SECTIONS
{
  . = 0;
  .text : {
    KEEP(*(.startup))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  /* The art block of a program that presents art: last in the image. */
  .art_block : { KEEP(*(.art_block)) }
  __image_end = .;

  .bss (NOLOAD) : ALIGN(4) {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  .stack (NOLOAD) : ALIGN(16) {
    . += STACK_SIZE;
    __stack_top = .;
  }
  __heap_start = .;

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors are not supported")
ASSERT(__heap_start <= 0xFFF0, "the program does not fit in one segment")
