# corvane_library(<name> SOURCES ... [DEPS ...])
#   One static library per source folder; headers are included as
#   "folder/sub/file.h" from src/.
function(corvane_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# corvane_test(<name> SOURCES ... DEPS ... [LABELS ...])
#   A GoogleTest binary registered with CTest. Tests find the program folder
#   of the build through CORVANE_APP_DIR.
function(corvane_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} corvane_test_paths corvane_test_temp GTest::gtest GTest::gmock GTest::gtest_main)
  # Each suite in a context of its own, for the tests of the core and above.
  if(TARGET corvane_test_context)
    target_link_libraries(${name} PRIVATE corvane_test_context)
  endif()
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h)
  set(labels unit)
  if(A_LABELS)
    set(labels ${A_LABELS})
  endif()
  # Every test may read the program folder of the build (app/ makes it).
  add_dependencies(${name} corvane_app_files corvane_databases)
  # A question asked inside a write ends the test that asks it; every
  # invariant is checked.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${labels}" ENVIRONMENT "CORVANE_STRICT_WRITES=1"
    ENVIRONMENT_MODIFICATION "CORVANE_CHECK_INVARIANTS=set:1")
endfunction()

# corvane_test_paths: the build's folders for the tests (see test_paths.h).
function(corvane_test_paths_library)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/test_paths.cpp.in ${CMAKE_BINARY_DIR}/test_paths.cpp @ONLY)
  add_library(corvane_test_paths STATIC ${CMAKE_BINARY_DIR}/test_paths.cpp)
  target_include_directories(corvane_test_paths PRIVATE ${PROJECT_SOURCE_DIR}/cmake)
  # An object library: nothing calls it, and a static one would be left out.
  add_library(corvane_test_temp OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_temp.cpp)
endfunction()
