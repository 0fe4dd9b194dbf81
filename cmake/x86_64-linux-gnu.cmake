# The release build for x86-64 Linux, named as the other targets are: Debian's g++ for x86-64,
# on an x86-64 machine its native compiler. (The developers' presets gcc, clang and sanitizers
# build the same target with the compiler they name.)
#   cmake -S . -B build/linux-x86_64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-linux-gnu.cmake
set(CMAKE_C_COMPILER x86_64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER x86_64-linux-gnu-g++)
