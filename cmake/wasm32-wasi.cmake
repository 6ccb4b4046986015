# WebAssembly modules for WASI (preview 1), built with Debian's clang-16 and
# lld-16 over its wasi-libc and the wasm32 libc++ packages. The modules run
# under Node through the host (host/): the test programs through the
# launcher, which CMake gets as the emulator.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# The platform file of WASI (cmake/Platform/WASI.cmake).
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

set(wasm_target wasm32-wasi)
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_ASM_COMPILER clang-16)
set(CMAKE_C_COMPILER_TARGET ${wasm_target})
set(CMAKE_CXX_COMPILER_TARGET ${wasm_target})
set(CMAKE_ASM_COMPILER_TARGET ${wasm_target})
# Debian's clang looks for the C++ headers of the wasm32 libc++ where its
# package does not put them.
set(CMAKE_CXX_FLAGS_INIT "-isystem /usr/include/wasm32-wasi/c++/v1")
set(CMAKE_AR llvm-ar-16)
set(CMAKE_RANLIB llvm-ranlib-16)

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A compile test links no program that needs the host.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The binary tools that read the programs' files in the tests.
set(CONSOLE_BINUTILS_PREFIX llvm-)

# Test programs run under Node through the host's launcher, written into the
# build tree's bin/ (host/CMakeLists.txt).
find_program(CONSOLE_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/bin/wasm-run)
