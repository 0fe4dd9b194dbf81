# Cross build for 32-bit ARM Linux with hardware floating point (armhf: ARMv7-A with
# VFPv3-D16, Thumb-2), linked statically against musl (Debian's musl-dev:armhf, through
# dpkg's multiarch); the tests run under qemu-arm. Plain char is unsigned here, and no VFP of
# these boards traps a floating-point exception: the layer checks the sticky flags.
#   cmake -S . -B build/linux-armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-musleabihf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(gnu_triple arm-linux-gnueabihf)
set(musl_triple arm-linux-musleabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl-common.cmake)
