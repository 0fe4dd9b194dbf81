# Cross build for IBM Z Linux (s390x), big-endian and 64-bit, where plain char is unsigned,
# linked statically against musl (Debian's musl-dev:s390x, through dpkg's multiarch); the
# tests run under qemu-s390x. Built to check that nothing depends on byte order; not shipped.
#   cmake -S . -B build/linux-s390x -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-musl.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(gnu_triple s390x-linux-gnu)
set(musl_triple s390x-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl-common.cmake)
