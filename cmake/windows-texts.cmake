# The texts of the Windows archive as Windows' own editors open them: every line ended by
# CR LF (Notepad before Windows 10 1809 shows LF-only text as one long line), each named .txt
# (a file without an extension, or a .md, opens with nothing by default), and the Serbian README,
# whose letters are UTF-8, led by the byte order mark by which every Notepad recognises UTF-8.
# Made from the sources when CMake configures, and again whenever a source changes.
set(windows_texts_dir ${PROJECT_BINARY_DIR}/windows-texts)

function(console_windows_text source name) # [UTF8_BOM]
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  if(ARGV2 STREQUAL "UTF8_BOM")
    string(ASCII 239 187 191 bom)
    set(text "${bom}${text}")
  endif()
  set(output ${windows_texts_dir}/${name})
  set(old "")
  if(EXISTS ${output})
    file(READ ${output} old)
  endif()
  # Rewritten only when it changes, so that a reconfigure leaves the package up to date.
  if(NOT old STREQUAL text)
    file(WRITE ${output} "${text}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

console_windows_text(${user_readme} README.txt)
console_windows_text(${user_readme_sr} README.sr.txt UTF8_BOM)
console_windows_text(${licence} LICENSE.txt)
console_windows_text(${changelog} CHANGELOG.txt)
console_windows_text(${error_reference} run-time-errors.txt)

install(FILES ${windows_texts_dir}/README.txt ${windows_texts_dir}/README.sr.txt
              ${windows_texts_dir}/LICENSE.txt ${windows_texts_dir}/CHANGELOG.txt
        DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES ${windows_texts_dir}/run-time-errors.txt DESTINATION docs COMPONENT archive
        EXCLUDE_FROM_ALL)
