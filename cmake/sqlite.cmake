# SQLite 3.40.0, built from sqlite.org's amalgamation (scripts/install-deps
# fetches it into .deps/sqlite). The options are the system library's that
# the program needs, with the lookaside allocator on and no global memory
# counters. One thread owns every connection (connections are opened
# without their own lock), so the library keeps only its global locks.
set(CORVANE_SQLITE_DIR ${PROJECT_SOURCE_DIR}/.deps/sqlite)
if(NOT EXISTS ${CORVANE_SQLITE_DIR}/sqlite3.c)
  message(FATAL_ERROR "SQLite's source is missing from ${CORVANE_SQLITE_DIR}: run scripts/install-deps")
endif()
add_library(corvane_sqlite3 STATIC ${CORVANE_SQLITE_DIR}/sqlite3.c)
target_include_directories(corvane_sqlite3 BEFORE PUBLIC ${CORVANE_SQLITE_DIR})
target_compile_definitions(corvane_sqlite3 PRIVATE
  SQLITE_THREADSAFE=2
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_ENABLE_PREUPDATE_HOOK
  SQLITE_ENABLE_COLUMN_METADATA
  SQLITE_ENABLE_MATH_FUNCTIONS
  SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_MAX_VARIABLE_NUMBER=250000
  SQLITE_USE_URI=1
  SQLITE_OMIT_SHARED_CACHE
  HAVE_ISNAN
  HAVE_USLEEP)
# The public headers of the options the program relies on.
target_compile_definitions(corvane_sqlite3 PUBLIC SQLITE_ENABLE_PREUPDATE_HOOK SQLITE_ENABLE_COLUMN_METADATA)
target_compile_options(corvane_sqlite3 PRIVATE -O3 -w)
target_link_libraries(corvane_sqlite3 PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
