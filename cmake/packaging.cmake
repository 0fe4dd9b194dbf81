# Release archives through CPack (`cmake --build <dir> --target package`): the two programs
# with the README and the run-time error reference, as a zip for Windows and a tar.gz
# elsewhere, named for the system and the processor. Only the programs are installed; tests, benchmarks and GoogleTest are not.
install(TARGETS ocena truthtab RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/run-time-errors.md)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/run-time-errors.md DESTINATION docs)
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(package_system windows)
else()
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}" package_system)
endif()
# One archive per target: linux-x86_64, linux-aarch64, windows-x86_64, windows-x86.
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
set(CPACK_PACKAGE_FILE_NAME "ocena-truthtab-${package_system}-${package_processor}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# The archive is made from the build, never from the source tree.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
