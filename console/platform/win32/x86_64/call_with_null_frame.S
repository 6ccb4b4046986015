# console_call_with_null_frame(body): calls body with the frame pointer
# cleared, so the callee's saved frame reference is null. Microsoft x64
# convention: body in rcx, 32 bytes of shadow space for the callee; the
# unwind information lets exceptions and the unwinder pass through. Its frame
# handler takes the hardware faults of the program (platform/win32/faults.cpp).
        .text
        .globl  console_call_with_null_frame
        .def    console_call_with_null_frame; .scl 2; .type 32; .endef
        .seh_proc console_call_with_null_frame
console_call_with_null_frame:
        pushq   %rbp
        .seh_pushreg %rbp
        subq    $32, %rsp
        .seh_stackalloc 32
        .seh_endprologue
        .seh_handler console_fault_frame_handler, @except
        xorl    %ebp, %ebp
        call    *%rcx
        # Keeps the return address out of the epilogue for the unwinder.
        nop
        addq    $32, %rsp
        popq    %rbp
        ret
        .seh_endproc
