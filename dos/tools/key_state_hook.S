# The INT 16h hook of KEYSTATE: the first request for a key (AH=00h or
# 10h) switches to KEYSTATE's own segment and stack and calls TakeKeyState;
# every call then goes on to the handler that was there before.

        .code16
        .text
        .globl KeyHook
KeyHook:
        cmpb    $0x00, %ah
        je      1f
        cmpb    $0x10, %ah
        jne     chain
1:      cmpb    $0, %cs:KeyStateTaken
        jne     chain
        movw    %ss, %cs:CallerSs
        movl    %esp, %cs:CallerEsp
        pushw   %cs
        popw    %ss                     # the next instruction runs before
        movl    $__stack_top, %esp      # any interrupt
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        pushw   %cs
        popw    %ds
        pushw   %cs
        popw    %es
        cld
        calll   TakeKeyState            # 32-bit call, as the compiled code expects
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        movw    %cs:CallerSs, %ss
        movl    %cs:CallerEsp, %esp
chain:
        ljmp    *%cs:OldKeyVector

        .bss
        .globl OldKeyVector
        .balign 4
OldKeyVector:
        .skip   4                       # offset, segment
CallerEsp:
        .skip   4
CallerSs:
        .skip   2

        .section .note.GNU-stack, "", @progbits
