# Read by cpack once for each generator, with CPACK_GENERATOR naming the one at work. For the
# Debian package it computes the Depends field from the programs as dpkg-shlibdeps would: each
# library a program needs (its NEEDED entries) must be one of the C library's, which Debian's
# libc6 holds, and the version is the newest of the C library's symbol versions the programs
# ask for (GLIBC_2.34 asks for libc6 2.34 or later). A program that needs any other library,
# libstdc++ or libgcc_s among them, fails the package: they link the C library alone.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(newest_glibc "")
foreach(program IN LISTS CPACK_CONSOLE_DEBIAN_PROGRAMS)
  execute_process(COMMAND ${CPACK_CONSOLE_READELF} --dynamic --version-info ${program}
    OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_CONSOLE_READELF} cannot read ${program}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dump}")
  if(NOT needed)
    message(FATAL_ERROR "${program} needs no library: not linked dynamically")
  endif()
  foreach(entry IN LISTS needed)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${entry}")
    if(NOT library MATCHES "^(libc\\.so\\.6|libm\\.so\\.6|ld-linux[-a-z0-9_.]*\\.so\\.[0-9]+)$")
      message(FATAL_ERROR "${program} needs ${library}: the programs of the Debian package "
        "must link the C library alone")
    endif()
  endforeach()
  string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" versions "${dump}")
  foreach(version IN LISTS versions)
    string(REPLACE "Name: GLIBC_" "" version "${version}")
    if(newest_glibc STREQUAL "" OR version VERSION_GREATER newest_glibc)
      set(newest_glibc ${version})
    endif()
  endforeach()
endforeach()
if(newest_glibc STREQUAL "")
  message(FATAL_ERROR "the programs ask for no version of the C library's symbols")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${newest_glibc})")
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}, from the programs' NEEDED entries")
