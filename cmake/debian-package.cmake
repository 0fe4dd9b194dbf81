# What the Debian package installs under /usr, the install component "debian", as Debian's
# policy has a package hold it (lintian checks each point): the programs stripped, without
# the compiler's .comment and .note sections, linked dynamically against the C library alone
# (the build option CONSOLE_DEBIAN_PACKAGE); the manual pages and the changelog compressed
# with gzip -9n (no name, no time: the same bytes from the same sources); the licence as a
# machine-readable copyright file; the user's READMEs and the error reference. The Depends
# field is computed from the programs when cpack runs (cmake/package-layout.cmake).
set(debian_dir ${PROJECT_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${debian_dir}/man/sr)
find_program(CONSOLE_GZIP gzip REQUIRED)

# /usr/share/doc/<package>/copyright in the machine-readable format (DEP-5), made from LICENSE:
# its copyright line, and its text after that line as the Expat licence's (the MIT licence of
# the Expat library, Debian's name for this text).
file(READ ${licence} licence_text)
string(REGEX MATCH "\nCopyright \\(c\\) ([^\n]*)\n" copyright_line "${licence_text}")
if(NOT copyright_line)
  message(FATAL_ERROR "${licence}: no line \"Copyright (c) YEAR HOLDER\"")
endif()
set(copyright_holder "${CMAKE_MATCH_1}")
string(FIND "${licence_text}" "${copyright_line}" copyright_at)
string(LENGTH "${copyright_line}" copyright_length)
math(EXPR terms_at "${copyright_at} + ${copyright_length}")
string(SUBSTRING "${licence_text}" ${terms_at} -1 licence_terms)
string(STRIP "${licence_terms}" licence_terms)
# Each line of the text one blank in; an empty line is " .".
string(REPLACE "\n" "\n " licence_terms " ${licence_terms}")
string(REPLACE "\n \n" "\n .\n" licence_terms "${licence_terms}")
file(CONFIGURE OUTPUT ${debian_dir}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CONSOLE_PACKAGE_MAINTAINER}

Files: *
Copyright: ${copyright_holder}
License: Expat

License: Expat
${licence_terms}
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licence})

# The programs as the package ships them.
set(debian_programs)
foreach(program ocena truthtab)
  add_custom_command(OUTPUT ${debian_dir}/${program}
    COMMAND ${CMAKE_STRIP} --strip-unneeded --remove-section=.comment --remove-section=.note
            -o ${debian_dir}/${program} $<TARGET_FILE:${program}>
    DEPENDS ${program}
    COMMENT "Stripping ${program} for the Debian package" VERBATIM)
  list(APPEND debian_programs ${debian_dir}/${program})
endforeach()

# The manual pages and the changelog, compressed.
set(debian_pages)
foreach(page ${manual_pages} ${manual_pages_sr})
  cmake_path(GET page FILENAME name)
  set(subdir "")
  if(page IN_LIST manual_pages_sr)
    set(subdir sr/)
  endif()
  set(compressed ${debian_dir}/man/${subdir}${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${debian_dir}/man/${subdir}${name}
    COMMAND ${CONSOLE_GZIP} -9nf ${debian_dir}/man/${subdir}${name}
    DEPENDS ${page} VERBATIM)
  list(APPEND debian_pages ${compressed})
endforeach()
add_custom_command(OUTPUT ${debian_dir}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${changelog} -DOUTPUT=${debian_dir}/changelog
          -DPACKAGE=${CPACK_PACKAGE_NAME} -DVERSION=${PROJECT_VERSION}
          "-DMAINTAINER=${CONSOLE_PACKAGE_MAINTAINER}"
          -P ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.cmake
  COMMAND ${CONSOLE_GZIP} -9nf ${debian_dir}/changelog
  DEPENDS ${changelog} ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.cmake VERBATIM)
add_custom_target(debian_package_files ALL
  DEPENDS ${debian_programs} ${debian_pages} ${debian_dir}/changelog.gz)

install(PROGRAMS ${debian_programs} DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)
foreach(page ${debian_pages})
  set(destination ${CMAKE_INSTALL_MANDIR}/man1)
  if(page MATCHES "/man/sr/")
    set(destination ${CMAKE_INSTALL_MANDIR}/sr/man1)
  endif()
  install(FILES ${page} DESTINATION ${destination} COMPONENT debian EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${user_readme} DESTINATION ${doc_dir} RENAME README.txt
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${user_readme_sr} DESTINATION ${doc_dir} RENAME README.sr.txt
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${error_reference} ${debian_dir}/copyright ${debian_dir}/changelog.gz
        DESTINATION ${doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)
