# The part of a cross build for Linux that is the same for every processor,
# included by each processor's toolchain file once it has set
# cross_processor: Debian's GNU cross compilers and binary tools of the
# triple <processor>-linux-gnu, and the user mode emulator that runs the test
# programs. The programs are statically linked like the native ones.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cross_processor})

set(cross_triple ${cross_processor}-linux-gnu)
set(CMAKE_C_COMPILER ${cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)
set(CMAKE_ASM_COMPILER ${cross_triple}-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The binary tools that read the programs' files in the tests.
set(CONSOLE_BINUTILS_PREFIX ${cross_triple}-)

# Test programs run under the emulator, which finds the cross C library of
# the dynamically linked tests under its prefix; the static programs' files
# (locales) are the host's.
find_program(CONSOLE_EMULATOR NAMES qemu-${cross_processor}-static qemu-${cross_processor} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CONSOLE_EMULATOR} -L /usr/${cross_triple})
