// console_call_with_null_frame(body): calls body with the frame pointer
// cleared, so the callee's saved frame reference is null.
        .text
        .globl  console_call_with_null_frame
        .type   console_call_with_null_frame, %function
        .p2align 2
console_call_with_null_frame:
        .cfi_startproc
        stp     x29, x30, [sp, #-16]!
        .cfi_def_cfa_offset 16
        .cfi_offset 29, -16
        .cfi_offset 30, -8
        mov     x29, xzr
        blr     x0
        ldp     x29, x30, [sp], #16
        .cfi_def_cfa_offset 0
        .cfi_restore 29
        .cfi_restore 30
        ret
        .cfi_endproc
        .size   console_call_with_null_frame, .-console_call_with_null_frame
        .section .note.GNU-stack,"",%progbits
