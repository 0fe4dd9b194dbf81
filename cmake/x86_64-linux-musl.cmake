# The programs for x86-64 Linux as they ship: Debian's g++ for x86-64, linked statically
# against musl (musl-dev); on an x86-64 machine they run natively. The glibc build of the
# same target is cmake/x86_64-linux-gnu.cmake.
#   cmake -S . -B build/linux-x86_64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-linux-musl.cmake
set(gnu_triple x86_64-linux-gnu)
set(musl_triple x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl-common.cmake)
