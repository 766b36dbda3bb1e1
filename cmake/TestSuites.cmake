# Run by ctest before it runs the tests (see lexoran_add_test_suites in
# tests/CMakeLists.txt): registers one test per test suite of a GoogleTest
# program, which runs the suite's tests in one process of their own
# (--gtest_filter=Suite.*). The suites are listed again whenever the program
# is newer than the list.
#
#   LEXORAN_TEST_PROGRAM      the test program
#   LEXORAN_TEST_LIST         the list of ctest commands, made here
#   LEXORAN_TEST_INCLUDE      the file that sets these (newer than the list
#                             when they changed)
#   LEXORAN_TEST_DIR          the working folder of the tests
#   LEXORAN_TEST_ENVIRONMENT  the environment of the tests (a list)
#   LEXORAN_TEST_PREFIX       put before each suite's name in the test's name
#   LEXORAN_TEST_FILTER       a --gtest_filter; when set, only the suites with
#                             a test it takes, each running just those tests

if(NOT EXISTS "${LEXORAN_TEST_PROGRAM}")
  get_filename_component(name "${LEXORAN_TEST_PROGRAM}" NAME)
  add_test("${LEXORAN_TEST_PREFIX}${name}_NOT_BUILT" "${name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${LEXORAN_TEST_LIST}" OR "${LEXORAN_TEST_PROGRAM}" IS_NEWER_THAN "${LEXORAN_TEST_LIST}"
   OR "${LEXORAN_TEST_INCLUDE}" IS_NEWER_THAN "${LEXORAN_TEST_LIST}")
  set(list_args --gtest_list_tests)
  if(LEXORAN_TEST_FILTER)
    list(APPEND list_args "--gtest_filter=${LEXORAN_TEST_FILTER}")
  endif()
  execute_process(
    COMMAND "${LEXORAN_TEST_PROGRAM}" ${list_args}
    WORKING_DIRECTORY "${LEXORAN_TEST_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE error
    TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${LEXORAN_TEST_PROGRAM} --gtest_list_tests failed (${result}):\n${output}\n${error}")
  endif()
  # Suite lines are "Suite." or "Prefix/Suite/0.", the tests below them are
  # indented by two spaces; a parameter follows a name as "  # ...", which
  # goes first, since it may hold anything.
  string(REGEX REPLACE "  #[^\n]*" "" output "${output}")
  string(REGEX MATCHALL "[^\n]+" lines "${output}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set("tests_${suite}" "")
    elseif(line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)$" AND DEFINED suite)
      list(APPEND "tests_${suite}" "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(script "")
  foreach(suite IN LISTS suites)
    if(LEXORAN_TEST_FILTER)
      list(JOIN "tests_${suite}" ":" filter)
    else()
      set(filter "${suite}.*")
    endif()
    set(name "${LEXORAN_TEST_PREFIX}${suite}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${LEXORAN_TEST_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES"
      " WORKING_DIRECTORY [==[${LEXORAN_TEST_DIR}]==]"
      " ENVIRONMENT [==[${LEXORAN_TEST_ENVIRONMENT}]==])\n")
  endforeach()
  file(WRITE "${LEXORAN_TEST_LIST}" "${script}")
endif()
include("${LEXORAN_TEST_LIST}")
