# The unit tables of a musl build: GoogleTest needs the C++ run-time library, which Debian
# has built against glibc only, so the tables (the layer's logic over the fake platform, and
# the real platform's start-up) are built by the same compiler against glibc, with the
# target's glibc toolchain file, in build/<this build>/glibc-unit-tables, and run there under
# the same emulator. The test unit_tables runs them all, as one test of this build. Everything
# else of this build (the programs end to end, the injected faults) runs on the musl programs.
include(ExternalProject)
set(glibc_unit_tables_dir ${CMAKE_BINARY_DIR}/glibc-unit-tables)
ExternalProject_Add(glibc_unit_tables
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${glibc_unit_tables_dir}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CONSOLE_GLIBC_TOOLCHAIN}
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DCMAKE_CROSSCOMPILING_EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
    -DCONSOLE_FLOATING_POINT_FLAG_CHECK=${CONSOLE_FLOATING_POINT_FLAG_CHECK}
    -DCONSOLE_WARNINGS_AS_ERRORS=${CONSOLE_WARNINGS_AS_ERRORS}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${glibc_unit_tables_dir}
    --target console_unit_tests console_platform_tests
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
add_test(NAME unit_tables
  COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${glibc_unit_tables_dir} -L unit
          --output-on-failure --timeout 300)
set_tests_properties(unit_tables PROPERTIES LABELS unit)
