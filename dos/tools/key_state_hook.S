# The INT 16h hook of KEYSTATE: it counts the requests for a key (AH=00h,
# 01h, 10h, 11h) and those that wait (00h, 10h), leaving out those made
# while DOS is busy (the InDOS flag set); while captures are left it
# switches to KEYSTATE's own segment and stack and calls TakeKeyState.
# Every call then goes on to the handler that was there before.

        .code16
        .text
        .globl KeyHook
KeyHook:
        cmpb    $0x00, %ah
        je      1f
        cmpb    $0x10, %ah
        je      1f
        cmpb    $0x01, %ah
        je      2f
        cmpb    $0x11, %ah
        jne     chain
        jmp     2f
1:      call    InDos
        jne     chain
        incw    %cs:KeyWaits
        jmp     3f
2:      call    InDos
        jne     chain
3:      incw    %cs:KeyRequests
        cmpb    $0, %cs:KeyCapturesLeft
        je      chain
        cmpb    $0, %cs:KeyHookBusy     # a request from inside a capture
        jne     chain
        movb    $1, %cs:KeyHookBusy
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
        movb    $0, %cs:KeyHookBusy
chain:
        ljmp    *%cs:OldKeyVector

# ZF clear when the InDOS flag is set; every register kept.
InDos:
        pushw   %es
        pushw   %bx
        lesw    %cs:InDosFlag, %bx
        cmpb    $0, %es:(%bx)
        popw    %bx
        popw    %es
        ret

        .bss
        .globl OldKeyVector, InDosFlag
        .balign 4
OldKeyVector:
        .skip   4                       # offset, segment
InDosFlag:
        .skip   4                       # offset, segment
CallerEsp:
        .skip   4
CallerSs:
        .skip   2
KeyHookBusy:
        .skip   1

        .section .note.GNU-stack, "", @progbits
