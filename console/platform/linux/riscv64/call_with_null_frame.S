// console_call_with_null_frame(body): calls body with the frame pointer
// cleared, so the callee's saved frame reference is null.
        .text
        .globl  console_call_with_null_frame
        .type   console_call_with_null_frame, @function
        .p2align 1
console_call_with_null_frame:
        .cfi_startproc
        addi    sp, sp, -16
        .cfi_def_cfa_offset 16
        sd      ra, 8(sp)
        sd      s0, 0(sp)
        .cfi_offset ra, -8
        .cfi_offset s0, -16
        li      s0, 0
        jalr    a0
        ld      ra, 8(sp)
        ld      s0, 0(sp)
        .cfi_restore ra
        .cfi_restore s0
        addi    sp, sp, 16
        .cfi_def_cfa_offset 0
        ret
        .cfi_endproc
        .size   console_call_with_null_frame, .-console_call_with_null_frame
        .section .note.GNU-stack,"",@progbits
