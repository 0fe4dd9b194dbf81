# Cross build for 32-bit Windows on x86 with mingw-w64; the tests run under Wine (wine32).
#   cmake -S . -B build/windows-x86 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# Double arithmetic runs on SSE2, as in the 64-bit build, rather than on the x87 unit, whose
# results would be rounded twice (to the x87 precision, then to double when stored).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(mingw_triple i686-w64-mingw32)
# The POSIX-threads variant: GoogleTest does not build with the win32-threads one.
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable stands alone: the C++ run-time, libgcc and winpthread linked in, so an
# .exe imports only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs the test programs under Wine; scripts/test-windows.sh sets up its prefix. Without
# Wine the programs still build.
find_program(mingw_wine wine)
if(mingw_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${mingw_wine})
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
