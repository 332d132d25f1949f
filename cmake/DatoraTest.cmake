# datora_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One QtTest executable, registered with ctest and run on the offscreen platform with its
# own settings and data folders, so that no test sees the user's configuration, the change
# records of the user's backups, or another test's.
function(datora_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE DATORA_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests"
                                             DATORA_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testconfig/${name};XDG_DATA_HOME=${CMAKE_BINARY_DIR}/testdata/${name};XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/testruntime;LANG=C.UTF-8"
    TIMEOUT 600)
endfunction()
