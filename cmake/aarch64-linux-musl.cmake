# Cross build for 64-bit ARM Linux, linked statically against musl (Debian's musl-dev:arm64,
# through dpkg's multiarch, beside the cross g++); the tests run under qemu-aarch64.
#   cmake -S . -B build/linux-aarch64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-musl.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(gnu_triple aarch64-linux-gnu)
set(musl_triple aarch64-linux-musl)
# No relro segment. musl's static start-up never makes it read-only (its pages stay writable,
# as /proc/PID/maps shows), and aligning its end to the 64 KB that segments align to here
# padded the file by 11 KB, past 64 KiB. On x86-64 the same alignment puts .data on a page
# of its own, which starts faster, so it stays there.
set(musl_link_flags -Wl,-z,norelro)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl-common.cmake)
