# Read by cpack once for each generator, with CPACK_GENERATOR naming the one at work: the
# Debian package installs the system layout, the archives keep their flat one.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_CONSOLE_SYSTEM_INSTALL_PROJECTS}")
endif()
