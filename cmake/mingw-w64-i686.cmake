# Cross build for 32-bit Windows on x86 with mingw-w64; the tests run under Wine (wine32).
#   cmake -S . -B build/windows-x86 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# Double arithmetic runs on SSE2, as in the 64-bit build, rather than on the x87 unit, whose
# results would be rounded twice (to the x87 precision, then to double when stored).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(mingw_triple i686-w64-mingw32)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
