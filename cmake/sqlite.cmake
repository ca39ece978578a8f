# SQLite 3.40.0, built from sqlite.org's amalgamation (scripts/install-deps
# fetches it into .deps/sqlite). The options are the system library's that
# the program needs, with the lookaside allocator on and no global memory
# counters. One thread owns every connection (connections are opened
# without their own lock), so the library keeps only its global locks.
set(CORVANE_SQLITE_DIR ${PROJECT_SOURCE_DIR}/.deps/sqlite)
if(NOT EXISTS ${CORVANE_SQLITE_DIR}/sqlite3.c)
  message(FATAL_ERROR "SQLite's source is missing from ${CORVANE_SQLITE_DIR}: run scripts/install-deps")
endif()
# One change to the source. A B-tree balance swaps two pages through the
# lock page's number (a page no file holds), and the page cache then counts
# that number as its highest key: every later commit's truncation of the
# cache walks every cached page instead of the few past the file's end. With
# the program's 64 MB cache that walk is up to 16,000 pages a commit. The
# swap moves the page on at once, so the lock page's number is never kept.
file(READ ${CORVANE_SQLITE_DIR}/sqlite3.c CORVANE_SQLITE_SOURCE)
set(CORVANE_SQLITE_REKEY "  pCache->apHash[hNew] = pPage;
  if( iNew>pCache->iMaxKey ){")
string(FIND "${CORVANE_SQLITE_SOURCE}" "${CORVANE_SQLITE_REKEY}" CORVANE_SQLITE_AT)
if(CORVANE_SQLITE_AT EQUAL -1)
  message(FATAL_ERROR "SQLite's page cache rekey is not where cmake/sqlite.cmake expects it")
endif()
string(REPLACE "${CORVANE_SQLITE_REKEY}" "  pCache->apHash[hNew] = pPage;
  if( iNew>pCache->iMaxKey && iNew!=(unsigned int)(sqlite3PendingByte/pCache->szPage)+1 ){"
  CORVANE_SQLITE_SOURCE "${CORVANE_SQLITE_SOURCE}")
file(WRITE ${CMAKE_BINARY_DIR}/sqlite/sqlite3.c.new "${CORVANE_SQLITE_SOURCE}")
file(COPY_FILE ${CMAKE_BINARY_DIR}/sqlite/sqlite3.c.new ${CMAKE_BINARY_DIR}/sqlite/sqlite3.c ONLY_IF_DIFFERENT)
file(REMOVE ${CMAKE_BINARY_DIR}/sqlite/sqlite3.c.new)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVANE_SQLITE_DIR}/sqlite3.c)
add_library(corvane_sqlite3 STATIC ${CMAKE_BINARY_DIR}/sqlite/sqlite3.c)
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
