# Cross build for 64-bit RISC-V Linux, tested under the user mode emulator.
set(cross_processor riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
