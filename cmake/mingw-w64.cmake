# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX-thread
# variant of the compiler, so that std::thread and friends work), running the
# built programs under Wine.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KALVO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALVO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALVO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KALVO_MINGW_PREFIX}-windres)

# Libraries, headers and packages come from the mingw-w64 tree only, never
# from the build machine's own /usr: a Linux Qt must not be taken for a
# Windows one. A Windows Qt given with CMAKE_PREFIX_PATH is a root of its own
# (ONLY would hide it otherwise); its host tools (moc, rcc) run here.
set(CMAKE_FIND_ROOT_PATH /usr/${KALVO_MINGW_PREFIX} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: without this they need the compiler's run-time
# DLLs (libstdc++, libgcc, winpthread) beside them, under Wine and on Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# CTest runs the Windows test programs through Wine. Debian keeps wine64 out of
# PATH and puts its "wine" launcher there, which picks wine64 when no 32-bit
# Wine is installed.
find_program(KALVO_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(KALVO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KALVO_WINE})
endif()
