# What the musl toolchain files share, once each has set gnu_triple (Debian's g++ for the
# processor) and musl_triple (where Debian's musl-dev for it puts its headers and libraries:
# /usr/include/<musl_triple>, /usr/lib/<musl_triple>). Every program is linked statically
# against musl, the C library made for small static programs, and nothing of the C++ run-time
# library (libstdc++, libsupc++) is linked into the programs: the layer needs only the C
# library, and the compiler's C++ headers for what needs no run-time library (<cstddef>,
# <cstdint>, <type_traits>, fast_float's templates).
#
# The route: the compiler the glibc build uses, told explicitly what to use instead of its
# defaults. -nostdinc drops every default header directory (the C++ ones, the compiler's own,
# glibc's), and they come back in the order the compiler searches them, with musl's headers in
# the place of glibc's: the C++ headers first (so that their #include_next wrappers, such as
# <cstdlib> over <stdlib.h>, reach the C library's), then musl's, then the compiler's own
# (intrinsics). The C++ directories are asked of the compiler at configure time, as those
# that its C++ search list has and its C list has not, so no version number is written here.
# The link is -nostdlib with every start file and library named by its path: musl's crt1.o
# and crti.o, the compiler's crtbeginT.o (the static one), the objects, musl's libc.a, the
# compiler's libgcc.a (64-bit division on armhf, and the like), crtend.o and musl's crtn.o;
# the paths of the compiler's files come from -print-file-name, which every gcc answers.
#
# Rejected: Debian's musl-gcc specs file (g++ -specs=...): it is written for C; its
# -nostdinc drops the C++ headers too, which would then be added back by a path naming the
# compiler's version; it lists PIE start files (Scrt1.o, crtbeginS.o) for a static link; and
# a specs file is read by gcc alone. A sysroot of links to musl's directories: the compiler
# looks for its C++ headers under the sysroot too, so the sysroot would have to mirror them,
# again by version. Linking glibc's static C++ run-time against musl for the programs: it was
# built against glibc's headers, and the programs need nothing of it.
#
# The unit tables (GoogleTest) need the C++ run-time library, which Debian has only as built
# against glibc, and whose headers (<iostream>, <mutex>) use glibc's own names throughout:
# they are built against glibc with the target's glibc toolchain file, CONSOLE_GLIBC_TOOLCHAIN
# (tests/glibc-unit-tables.cmake). The programs, the demo program and all that runs them end
# to end are the musl builds.
set(CMAKE_C_COMPILER ${gnu_triple}-gcc)
set(CMAKE_CXX_COMPILER ${gnu_triple}-g++)

set(musl_include /usr/include/${musl_triple})
set(musl_lib /usr/lib/${musl_triple})
if(NOT EXISTS ${musl_lib}/libc.a OR NOT EXISTS ${musl_include}/stdlib.h)
  message(FATAL_ERROR "musl for ${musl_triple} is not installed (${musl_lib}/libc.a): "
    "bash scripts/install-deps.sh --targets installs it (Debian's musl-dev for the target)")
endif()

# The header directories a compiler searches for a language, in order.
function(musl_compiler_search_list compiler language result)
  execute_process(COMMAND ${compiler} -x ${language} -E -v -
    INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${compiler} cannot preprocess ${language}: ${listing}")
  endif()
  string(REGEX REPLACE ".*#include <...> search starts here:\n" "" listing "${listing}")
  string(REGEX REPLACE "End of search list.*" "" listing "${listing}")
  string(REGEX REPLACE "[ \t]*\n[ \t]*" ";" listing "${listing}")
  string(STRIP "${listing}" listing)
  set(directories "")
  foreach(directory IN LISTS listing)
    string(STRIP "${directory}" directory)
    if(directory)
      get_filename_component(directory "${directory}" REALPATH)
      list(APPEND directories "${directory}")
    endif()
  endforeach()
  set(${result} "${directories}" PARENT_SCOPE)
endfunction()

function(musl_compiler_file compiler name result)
  execute_process(COMMAND ${compiler} -print-file-name=${name}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${compiler} has no ${name}")
  endif()
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

musl_compiler_search_list(${CMAKE_CXX_COMPILER} c++ cxx_search)
musl_compiler_search_list(${CMAKE_CXX_COMPILER} c c_search)
set(cxx_headers ${cxx_search})
list(REMOVE_ITEM cxx_headers ${c_search})
musl_compiler_file(${CMAKE_CXX_COMPILER} include compiler_headers)
musl_compiler_file(${CMAKE_CXX_COMPILER} crtbeginT.o crt_begin)
musl_compiler_file(${CMAKE_CXX_COMPILER} crtend.o crt_end)
musl_compiler_file(${CMAKE_CXX_COMPILER} libgcc.a libgcc)
musl_compiler_file(${CMAKE_CXX_COMPILER} libgcc_eh.a libgcc_eh)
if(NOT cxx_headers)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} lists no C++ header directory of its own")
endif()

# Two names of glibc that the compiler's C++ headers use and musl lacks (see the header).
set(musl_glibc_names_header ${CMAKE_CURRENT_LIST_DIR}/musl-glibc-names.h)

set(c_header_flags "-nostdinc -isystem ${musl_include} -isystem ${compiler_headers}")
set(cxx_header_flags "-nostdinc")
foreach(directory IN LISTS cxx_headers)
  string(APPEND cxx_header_flags " -isystem ${directory}")
endforeach()
string(APPEND cxx_header_flags " -isystem ${musl_include} -isystem ${compiler_headers}"
  " -include ${musl_glibc_names_header}")
set(CMAKE_C_FLAGS_INIT "${c_header_flags}")
set(CMAKE_CXX_FLAGS_INIT "${cxx_header_flags}")

# Every executable is static: an emulator needs no library of the target, and no musl
# dynamic loader need be installed where they run. The C library and libgcc in a group, so
# that either may call the other; libgcc_eh for the unwinding tables of 32-bit ARM, which
# name its personality routines in every object compiled with exceptions (the demo program:
# it links the layer as the unit tests build it); the programs, compiled without, need none.
# static-program-layout.ld adds to the linker's default script: the read-only data in the
# segment of the ELF headers, and the layer's large static records after all other static
# data, the C library's too, so that start-up touches few pages. musl_link_flags, when a
# toolchain file sets it, comes first.
set(musl_link_start "-static -nostdlib ${musl_link_flags} -Wl,-T,${CMAKE_CURRENT_LIST_DIR}/static-program-layout.ld ${musl_lib}/crt1.o ${musl_lib}/crti.o ${crt_begin}")
set(musl_link_end "-L${musl_lib} -Wl,--start-group ${musl_lib}/libc.a ${libgcc} ${libgcc_eh} -Wl,--end-group ${crt_end} ${musl_lib}/crtn.o")
foreach(language C CXX)
  set(CMAKE_${language}_LINK_EXECUTABLE
    "<CMAKE_${language}_COMPILER> <FLAGS> <CMAKE_${language}_LINK_FLAGS> <LINK_FLAGS> ${musl_link_start} <OBJECTS> -o <TARGET> <LINK_LIBRARIES> ${musl_link_end}")
endforeach()
set(CONSOLE_C_LIBRARY musl)
set(CONSOLE_GLIBC_TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/${gnu_triple}.cmake)

