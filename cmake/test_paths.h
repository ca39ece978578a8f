// Where a test finds the build's program folder and the source tree. The
// paths live in one generated object, not on every test's command line, so
// that a clone in another folder compiles the tests from the build cache.
#pragma once

const char* corvane_test_app_dir();
const char* corvane_test_source_dir();

#define CORVANE_TEST_APP_DIR corvane_test_app_dir()
#define CORVANE_TEST_SOURCE_DIR corvane_test_source_dir()
