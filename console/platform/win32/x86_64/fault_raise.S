# console_fault_raise: where a faulting thread resumes, as if the faulting
# instruction had called it (the word at the top of the stack is the return
# address the fault handler put there). Its unwind information restores the
# faulting frame exactly, so that the exception the run-time throws from here
# unwinds through it.
        .text
        .globl  console_fault_raise
        .def    console_fault_raise; .scl 2; .type 32; .endef
        .seh_proc console_fault_raise
console_fault_raise:
        pushq   %rbp
        .seh_pushreg %rbp
        movq    %rsp, %rbp
        .seh_setframe %rbp, 0
        .seh_endprologue
        # The faulting code's stack may be unaligned.
        andq    $-16, %rsp
        subq    $32, %rsp
        call    console_raise_pending_fault
        int3
        .seh_endproc
