# Cross build for 64-bit ARM Linux, tested under the user mode emulator.
set(cross_processor aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
