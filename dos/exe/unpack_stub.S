# The unpacker that leads a packed LOADER.EXE. DOS enters it at offset 0 of
# the load image with DS = ES = the PSP. It moves the packed image (itself
# and the packed stream) up to CopyTo, continues there, unpacks the stream
# to offset 0 and enters the program at offset 0 with the registers DOS
# gave it, so the program finds itself exactly where it was linked.
#
# The stream: a flag byte, then eight items, bit 0 of the flags first; a set
# bit is one literal byte, a clear bit a 16-bit little-endian match word of
# (distance - 1) | (length - 3) << 12, which copies length bytes from
# distance bytes back in the output. Unpacking stops after ImageSize bytes.
#
# The packer fills the three words of the parameter block at the end.

        .code16
        .text
        .globl _start
_start:
        movw    %ds, %bp                # the PSP
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cld
        xorw    %si, %si
        movw    CopyTo, %bx
        movw    %bx, %di
        movw    PackedSize, %cx
        rep movsb
        leaw    moved(%bx), %ax
        jmp     *%ax
moved:
        leaw    Stream(%bx), %si
        xorw    %di, %di
        movw    ImageSize(%bx), %dx
next_flags:
        lodsb
        movb    %al, %ah
        movb    $8, %bl
next_item:
        cmpw    %dx, %di
        jae     done
        shrb    $1, %ah
        jnc     match
        movsb
        jmp     item_done
match:
        pushw   %ax
        lodsw
        movw    %ax, %cx
        shrw    $12, %cx
        addw    $3, %cx
        andb    $0x0F, %ah
        incw    %ax
        pushw   %si
        movw    %di, %si
        subw    %ax, %si
        rep movsb
        popw    %si
        popw    %ax
item_done:
        decb    %bl
        jnz     next_item
        jmp     next_flags
done:
        movw    %bp, %ds
        movw    %bp, %es
        xorw    %ax, %ax
        jmp     *%ax

# The parameter block, filled by the packer.
        .globl ImageSize, CopyTo, PackedSize
ImageSize:
        .word   0                       # bytes to unpack
CopyTo:
        .word   0                       # where the packed image is moved
PackedSize:
        .word   0                       # bytes of stub and stream
Stream:

        .section .note.GNU-stack, "", @progbits
