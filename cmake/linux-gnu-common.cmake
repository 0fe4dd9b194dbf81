# What the Linux toolchain files share, once each has set CMAKE_SYSTEM_PROCESSOR and
# gnu_triple: Debian's g++ for that triple and its C library. The emulator that runs the tests
# of a cross build is the target's in scripts/targets.list, which the preset passes on as
# CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_C_COMPILER ${gnu_triple}-gcc)
set(CMAKE_CXX_COMPILER ${gnu_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${gnu_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything is linked statically, the tests too, so an emulator needs no libraries of the
# target to run them; but for the Debian package (CONSOLE_DEBIAN_PACKAGE), whose programs link
# the C library dynamically.
if(NOT CONSOLE_DEBIAN_PACKAGE)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
