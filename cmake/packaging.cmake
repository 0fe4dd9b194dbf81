# Release packages through CPack (`cmake --build <dir> --target package`): the two programs
# with the user's README, the licence, the changelog and the run-time error reference, as a zip
# for Windows and a tar.gz elsewhere, with the programs linked statically; or, in a build with
# CONSOLE_DEBIAN_PACKAGE (the preset release-deb), the Debian package alone, its programs linked
# dynamically against the C library. What each holds is set by cmake/install.cmake and
# cmake/debian-package.cmake.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(package_system windows)
elseif(CONSOLE_DEBIAN_PACKAGE)
  set(CPACK_GENERATOR DEB)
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

# The archives take the flat install component, the Debian package its own.
if(CONSOLE_DEBIAN_PACKAGE)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
else()
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};archive;/")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package-layout.cmake)

# The Debian package, installing under /usr: ocena-truthtab_<version>_<architecture>.deb.
if(CONSOLE_DEBIAN_PACKAGE)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    message(FATAL_ERROR "CONSOLE_DEBIAN_PACKAGE: a Debian package is for Linux")
  endif()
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
  # The one place the package's maintainer is set: the project's placeholder address until it
  # has a real one (the README says so). It signs the changelog's entries too.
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
  # The Depends field is computed from the programs when cpack runs, by the readelf of the
  # build (any readelf reads every processor's files).
  set(CPACK_CONSOLE_READELF "${CMAKE_READELF}")
  if(NOT CPACK_CONSOLE_READELF)
    find_program(CPACK_CONSOLE_READELF readelf REQUIRED)
  endif()
  set(CPACK_CONSOLE_DEBIAN_PROGRAMS ${PROJECT_BINARY_DIR}/debian/ocena ${PROJECT_BINARY_DIR}/debian/truthtab)
  include(${CMAKE_CURRENT_LIST_DIR}/debian-package.cmake)
endif()
include(CPack)
