# console_call_with_null_frame(body): calls body with the frame pointer
# cleared, so the callee's saved frame reference is null.
        .text
        .globl  console_call_with_null_frame
        .type   console_call_with_null_frame, @function
console_call_with_null_frame:
        .cfi_startproc
        pushq   %rbp
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %rbp, 0
        xorl    %ebp, %ebp
        call    *%rdi
        popq    %rbp
        .cfi_adjust_cfa_offset -8
        .cfi_restore %rbp
        ret
        .cfi_endproc
        .size   console_call_with_null_frame, .-console_call_with_null_frame
        .section .note.GNU-stack,"",@progbits
