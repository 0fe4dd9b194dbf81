# Cross build for 64-bit ARM Linux, linked statically against musl (Debian's musl-dev:arm64,
# through dpkg's multiarch, beside the cross g++); the tests run under qemu-aarch64.
#   cmake -S . -B build/linux-aarch64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-musl.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(gnu_triple aarch64-linux-gnu)
set(musl_triple aarch64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl-common.cmake)
