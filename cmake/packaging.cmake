# Release packages through CPack (`cmake --build <dir> --target package`): the two programs
# with the user's README, the licence and the run-time error reference, as a zip for Windows
# and a tar.gz elsewhere, and on Linux a Debian package as well. What each holds is set by
# cmake/install.cmake.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(package_system windows)
else()
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}" package_system)
endif()
# One archive per target, named after it: the target's name in scripts/targets.list, which
# the presets pass as CONSOLE_TARGET, or else the system and processor of the build.
set(CONSOLE_TARGET "" CACHE STRING "The target of scripts/targets.list that this build is")
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" package_processor)
if(package_processor STREQUAL "amd64")
  set(package_processor x86_64)
elseif(package_processor MATCHES "^i[3-6]86$")
  set(package_processor x86)
elseif(package_processor STREQUAL "arm64")
  set(package_processor aarch64)
endif()

set(CPACK_PACKAGE_NAME ocena-truthtab)
set(CPACK_PACKAGE_VENDOR "ocena and truthtab developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ocena and truthtab, two console programs")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(CONSOLE_TARGET)
  set(package_target ${CONSOLE_TARGET})
else()
  set(package_target ${package_system}-${package_processor})
endif()
set(CPACK_PACKAGE_FILE_NAME "ocena-truthtab-${PROJECT_VERSION}-${package_target}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# The archive is made from the build, never from the source tree.
set(CPACK_SOURCE_GENERATOR "")

# The archives take the flat install component, the Debian package the system layout; cpack
# picks one per generator in cmake/package-layout.cmake.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};archive;/")
set(CPACK_CONSOLE_SYSTEM_INSTALL_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};system;/")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package-layout.cmake)

# The Debian package, installing under /usr: ocena-truthtab_<version>_<architecture>.deb.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  list(APPEND CPACK_GENERATOR DEB)
  # Debian's names for the processors, given here rather than asked of the build machine's
  # dpkg, so a cross build is labelled for its target.
  if(package_processor STREQUAL "x86_64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  elseif(package_processor MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(package_processor MATCHES "^(i[3-6]86|x86)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  elseif(package_processor MATCHES "^armv7") # arm-linux-gnueabihf
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
  else()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${package_processor})
  endif()
  set(CONSOLE_PACKAGE_MAINTAINER "ocena and truthtab developers <ocena-truthtab@example.org>"
      CACHE STRING "Maintainer of the Debian package: name <address>")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CONSOLE_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The long description, after the summary line; its lines as they show in `apt show`.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "ocena asks for a number of exam points, reads one number and prints the
letter grade (A to F) and the numeric grade (10 down to 5) that the points
earn, or a one-line message when the rounded points lie outside 0 to 100.
truthtab prints eight logical values, computed with or, and, not, equivalent
and not equivalent, as T or F, one per line.

Both are console programs with their messages in Serbian. Every line they
write ends in CR LF, on a terminal and redirected alike, and every input or
output failure is reported on standard error with a run-time error number
and exit status 1.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Statically linked programs depend on no library; a dynamic build lists what it links.
  if(NOT CONSOLE_STATIC_PROGRAMS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()
include(CPack)
