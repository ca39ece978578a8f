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
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    CORVANE_TEST_APP_DIR="${CORVANE_APP_DIR}"
    CORVANE_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(labels unit)
  if(A_LABELS)
    set(labels ${A_LABELS})
  endif()
  # Every test may read the program folder of the build (app/ makes it).
  add_dependencies(${name} corvane_app_files corvane_databases)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${labels}")
endfunction()
