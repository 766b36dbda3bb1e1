# Run by ctest before it runs the tests (see lexoran_add_test_suites in
# tests/CMakeLists.txt): registers one test per test suite of a GoogleTest
# program, which runs the suite's tests in one process of their own
# (--gtest_filter=Suite.*). The suites are listed again whenever the program
# is newer than the list.
#
#   LEXORAN_TEST_PROGRAM      the test program
#   LEXORAN_TEST_LIST         the list of ctest commands, made here
#   LEXORAN_TEST_DIR          the working folder of the tests
#   LEXORAN_TEST_ENVIRONMENT  the environment of the tests (a list)

if(NOT EXISTS "${LEXORAN_TEST_PROGRAM}")
  get_filename_component(name "${LEXORAN_TEST_PROGRAM}" NAME)
  add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${LEXORAN_TEST_LIST}" OR "${LEXORAN_TEST_PROGRAM}" IS_NEWER_THAN "${LEXORAN_TEST_LIST}")
  execute_process(
    COMMAND "${LEXORAN_TEST_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${LEXORAN_TEST_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE error
    TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${LEXORAN_TEST_PROGRAM} --gtest_list_tests failed (${result}):\n${output}\n${error}")
  endif()
  # Suite lines are "Suite." or "Prefix/Suite/0.  # TypeParam = ...";
  # the tests below them are indented.
  string(REGEX MATCHALL "\n[A-Za-z_][A-Za-z0-9_/]*\\." suites "\n${output}")
  set(script "")
  foreach(suite IN LISTS suites)
    string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${suite}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${LEXORAN_TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES"
      " WORKING_DIRECTORY [==[${LEXORAN_TEST_DIR}]==]"
      " ENVIRONMENT [==[${LEXORAN_TEST_ENVIRONMENT}]==])\n")
  endforeach()
  file(WRITE "${LEXORAN_TEST_LIST}" "${script}")
endif()
include("${LEXORAN_TEST_LIST}")
