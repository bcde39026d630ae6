# Start-up of the DOS build. DOS enters here with CS:IP and SS:SP from the
# EXE header and DS = ES = the program segment prefix. The image is linked
# at offset 0 of its own segment, so CS is the segment of the load image.

        .code16
        .section .startup, "ax"
        .globl _start
_start:
        movw    %ds, %dx                # the PSP segment
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss                # the next instruction runs before
        movl    $__stack_top, %esp      # any interrupt, so SS:SP stays whole
        cld
        movw    $__bss_start, %di       # clear BSS
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movw    %dx, g_psp_segment
        calll   DosMain                 # 32-bit call, as the compiled code expects
        movw    $0x4C00, %ax            # not reached: DosMain ends the program
        int     $0x21

# INT 23h, a break request: end at once with exit code 255.
        .text
        .globl DosBreakHandler
DosBreakHandler:
        movw    $0x4CFF, %ax
        int     $0x21

# INT 24h, a critical device error: remember the error code (low byte of DI)
# and answer "fail", so that the DOS call fails without asking the user.
        .globl DosCriticalErrorHandler
DosCriticalErrorHandler:
        pushw   %ds
        pushw   %cs
        popw    %ds
        movw    %di, g_critical_error
        movb    $1, g_critical_error + 1
        movb    $3, %al
        popw    %ds
        iret

        .bss
        .globl g_psp_segment, g_critical_error
        .balign 2
g_psp_segment:
        .skip   2
g_critical_error:
        .skip   2

        .section .note.GNU-stack, "", @progbits
