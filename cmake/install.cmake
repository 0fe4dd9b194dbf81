# What `cmake --install` puts where: the layout of a system installation, with the programs in
# bin/, the user's README (README.txt, and README.sr.txt in Serbian), the run-time error
# reference, the changelog (CHANGELOG.md) and the licence in share/doc/ocena-truthtab/, and a
# manual page for each program in share/man/man1/ and, in Serbian, in share/man/sr/man1/.
# cmake --install lists every file it installed in install_manifest.txt in the build folder,
# by which the README says how to remove them again.
#
# The release archives are flat instead: the programs at the top of the archive folder with the
# READMEs, the licence and docs/. Those files form the component "archive", which a plain
# install leaves out; cmake/package-layout.cmake gives each kind of package its component.
# Only the programs and their documents are installed; tests, benchmarks and GoogleTest are not.
# The Debian package has a component of its own, "debian" (cmake/debian-package.cmake).

# Directories as a system has them (rwxr-xr-x), whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(GNUInstallDirs)
# The documents live under the package's name, as a Debian package must have them, whatever
# the project is called.
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/ocena-truthtab)

set(user_readme ${PROJECT_SOURCE_DIR}/docs/user-readme.txt)
set(user_readme_sr ${PROJECT_SOURCE_DIR}/docs/sr/user-readme.txt)
set(error_reference ${PROJECT_SOURCE_DIR}/docs/run-time-errors.md)
set(licence ${PROJECT_SOURCE_DIR}/LICENSE)
set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
# The manual pages carry the version and its date: that of its section in CHANGELOG.md
# ("## 1.1.0 - 2026-12-25"), or today's while the version is unreleased.
file(STRINGS ${changelog} release_heading REGEX "^## ${PROJECT_VERSION} - [0-9-]+$")
if(release_heading MATCHES " - ([0-9-]+)$")
  set(CONSOLE_RELEASE_DATE ${CMAKE_MATCH_1})
else()
  string(TIMESTAMP CONSOLE_RELEASE_DATE "%Y-%m-%d" UTC)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
set(manual_pages)
foreach(program ocena truthtab)
  configure_file(${PROJECT_SOURCE_DIR}/docs/${program}.1.in ${PROJECT_BINARY_DIR}/docs/${program}.1 @ONLY)
  list(APPEND manual_pages ${PROJECT_BINARY_DIR}/docs/${program}.1)
  configure_file(${PROJECT_SOURCE_DIR}/docs/sr/${program}.1.in ${PROJECT_BINARY_DIR}/docs/sr/${program}.1 @ONLY)
  list(APPEND manual_pages_sr ${PROJECT_BINARY_DIR}/docs/sr/${program}.1)
endforeach()

install(TARGETS ocena truthtab RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT system)
install(FILES ${user_readme} DESTINATION ${doc_dir} RENAME README.txt COMPONENT system)
install(FILES ${error_reference} ${licence} ${changelog} DESTINATION ${doc_dir} COMPONENT system)
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT system)
install(FILES ${user_readme_sr} DESTINATION ${doc_dir} RENAME README.sr.txt COMPONENT system)
install(FILES ${manual_pages_sr} DESTINATION ${CMAKE_INSTALL_MANDIR}/sr/man1 COMPONENT system)

install(TARGETS ocena truthtab RUNTIME DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
if(WIN32)
  # The texts with CR LF and .txt names (README.txt, README.sr.txt, LICENSE.txt,
  # CHANGELOG.txt, docs/run-time-errors.txt); no manual pages, which are of no use on Windows.
  include(${CMAKE_CURRENT_LIST_DIR}/windows-texts.cmake)
else()
  install(FILES ${user_readme} DESTINATION . RENAME README.txt COMPONENT archive EXCLUDE_FROM_ALL)
  install(FILES ${user_readme_sr} DESTINATION . RENAME README.sr.txt COMPONENT archive EXCLUDE_FROM_ALL)
  install(FILES ${licence} ${changelog} DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
  install(FILES ${error_reference} DESTINATION docs COMPONENT archive EXCLUDE_FROM_ALL)
  # `man ./docs/ocena.1` and `man ./docs/sr/ocena.1` read them in place.
  install(FILES ${manual_pages} DESTINATION docs COMPONENT archive EXCLUDE_FROM_ALL)
  install(FILES ${manual_pages_sr} DESTINATION docs/sr COMPONENT archive EXCLUDE_FROM_ALL)
endif()
