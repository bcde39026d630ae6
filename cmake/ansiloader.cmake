# The project's targets, each made by one of these functions, so that what
# every target of a kind shares is said once: the warning flags
# (ANSILOADER_WARNINGS), the headers included from the source tree's root,
# and for the tests their kind (a ctest label, see tests/CMakeLists.txt).
# What a target needs beyond that (its own flags, definitions, properties)
# stays beside it, with target_* calls.

# ansiloader_library(NAME [OBJECT] SOURCE... [PUBLIC|PRIVATE LIBRARY...]...): a
# static library (OBJECT: its object files, linked into each user whole);
# its users include its headers from the source root. What follows the
# first PUBLIC or PRIVATE goes to target_link_libraries as it stands.
# With ANSILOADER_UNITY_LIBRARIES a library of the code under test compiles
# as one unit, but for its sources marked SKIP_UNITY_BUILD_INCLUSION (names
# of their own that clash with another source's, or X11's macros). test.sh
# sets it for the sanitized and fuzz builds, which only run tests (their
# libraries compile in 60 % of the time); the normal build and the packages
# keep a unit per source.
option(ANSILOADER_UNITY_LIBRARIES "Compile each library of the code under test as one unit" OFF)
function(ansiloader_library name)
  set(sources ${ARGN})
  set(type STATIC)
  list(GET sources 0 first)
  if(first STREQUAL "OBJECT")
    set(type OBJECT)
    list(POP_FRONT sources)
  endif()
  set(links)
  foreach(keyword PUBLIC PRIVATE)
    list(FIND sources ${keyword} at)
    if(at GREATER -1)
      list(SUBLIST sources ${at} -1 rest)
      list(PREPEND links ${rest})
      list(SUBLIST sources 0 ${at} sources)
    endif()
  endforeach()
  add_library(${name} ${type} ${sources})
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/tests/" in_tests)
  if(ANSILOADER_UNITY_LIBRARIES AND NOT in_tests EQUAL 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ANSILOADER_WARNINGS})
  if(links)
    target_link_libraries(${name} ${links})
  endif()
endfunction()

# ansiloader_program(NAME SOURCE... [LINK LIBRARY...]): a host program.
function(ansiloader_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ANSILOADER_WARNINGS})
  target_link_libraries(${name} PRIVATE ${arg_LINK})
endfunction()

# The kinds a test may have: one of them is among its labels.
function(_ansiloader_check_kind test labels)
  set(kinds ${labels})
  list(FILTER kinds INCLUDE REGEX "^(compute|realtime)$")
  list(LENGTH kinds count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${test}: give it one kind among its labels (compute or realtime)")
  endif()
endfunction()

# gtest_labels(PROGRAM LABEL...): every test of a gtest program gets these
# labels (gtest_discover_tests takes one label only); those that
# tests/sanitized_left_out.txt names (without the "  # GetParam() = ..."
# that ctest adds to a parameterized test's name) also sanitized_left_out.
set(ANSILOADER_SANITIZED_LEFT_OUT ${CMAKE_SOURCE_DIR}/tests/sanitized_left_out.txt)
function(gtest_labels target)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  string(JOIN "\;" labels ${ARGN})
  set(text "if(${target}_TESTS)\n"
           "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${labels}\")\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ANSILOADER_SANITIZED_LEFT_OUT})
  file(STRINGS ${ANSILOADER_SANITIZED_LEFT_OUT} left_out REGEX "^[^#]")
  if(left_out)
    string(APPEND text "  set(left_out")
    foreach(test IN LISTS left_out)
      string(APPEND text "\n      [==[${test}]==]")
    endforeach()
    string(APPEND text ")\n"
           "  foreach(test IN LISTS ${target}_TESTS)\n"
           "    string(REGEX REPLACE \"  # GetParam\\\\(\\\\) = .*\" \"\" name \"\${test}\")\n"
           "    list(FIND left_out \"\${name}\" at)\n"
           "    if(NOT at EQUAL -1)\n"
           "      set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\;sanitized_left_out\")\n"
           "    endif()\n"
           "  endforeach()\n")
  endif()
  string(APPEND text "endif()\n")
  file(WRITE ${file} ${text})
  # After the include file of gtest_discover_tests, which lists the tests.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# ansiloader_gtest(NAME LABEL... SOURCES SOURCE... [LINK LIBRARY...]
#                  [DEFINITIONS DEFINITION...] [RUNS_PROGRAM [FROM_OUTSIDE]]
#                  [SANITIZED_BUILD] [DISCOVERY_TIMEOUT SECONDS]
#                  [PROPERTIES PROPERTY VALUE...]
#                  [OWN_UNIT SOURCE...]):
# a gtest program whose tests are found by running it (gtest_discover_tests)
# and labelled so, one label its kind (compute or realtime). RUNS_PROGRAM: it
# runs the host program, built first; ANSILOADER_BINARY names it, or the
# program $ANSILOADER_BINARY names when the tests run (tests/support/
# program_run.h). FROM_OUTSIDE: its tests check only what the program does,
# from outside (what they link of the code under test is their reference):
# the sanitized build does not build it, as this build's copy runs against
# the sanitized program (test.sh); its tests have the label outside.
# SANITIZED_BUILD: defined so in the sanitized build. PROPERTIES: of every
# test (TIMEOUT, COST...). With ANSILOADER_UNITY_TESTS the program's sources
# compile as one unit (a unity build: the test headers are read once), but
# for those of OWN_UNIT, whose names clash with another source's.
option(ANSILOADER_UNITY_TESTS "Compile each test program's sources as one unit" OFF)
# (tests/CMakeLists.txt: what it does)
option(ANSILOADER_TEST_PCH "Precompile gtest's header for the test programs" OFF)
function(ansiloader_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RUNS_PROGRAM;FROM_OUTSIDE;SANITIZED_BUILD"
                        "DISCOVERY_TIMEOUT" "SOURCES;LINK;DEFINITIONS;PROPERTIES;OWN_UNIT")
  set(labels ${arg_UNPARSED_ARGUMENTS})
  _ansiloader_check_kind(${name} "${labels}")
  if(arg_FROM_OUTSIDE AND NOT arg_RUNS_PROGRAM)
    message(FATAL_ERROR "${name}: FROM_OUTSIDE goes with RUNS_PROGRAM")
  endif()
  ansiloader_program(${name} ${arg_SOURCES} ${arg_OWN_UNIT} LINK ${arg_LINK} GTest::gtest_main)
  # The target stays (its directory may still set it up), unbuilt and
  # without tests.
  if(arg_FROM_OUTSIDE AND ANSILOADER_SANITIZE)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  if(arg_FROM_OUTSIDE)
    list(APPEND labels outside)
  endif()
  # In the sanitized build a source of the code under test (outside tests/)
  # keeps the sanitizers that the tests' own code goes without
  # (tests/CMakeLists.txt): a unit of its own, after the test options.
  if(ANSILOADER_SANITIZE)
    foreach(source IN LISTS arg_SOURCES arg_OWN_UNIT)
      cmake_path(ABSOLUTE_PATH source NORMALIZE OUTPUT_VARIABLE path)
      string(FIND "${path}" "${CMAKE_SOURCE_DIR}/tests/" at)
      if(NOT at EQUAL 0)
        set_source_files_properties(${source} PROPERTIES
            COMPILE_OPTIONS "${ANSILOADER_SANITIZE_OPTIONS}"
            SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endif()
  if(ANSILOADER_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    if(arg_OWN_UNIT)
      set_source_files_properties(${arg_OWN_UNIT} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
  if(arg_RUNS_PROGRAM)
    target_compile_definitions(${name} PRIVATE ANSILOADER_BUILT_BINARY="$<TARGET_FILE:ansiloader>"
        "ANSILOADER_BINARY=::testing_support::ProgramUnderTest(ANSILOADER_BUILT_BINARY)")
    add_dependencies(${name} ansiloader)
  endif()
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(arg_SANITIZED_BUILD AND ANSILOADER_SANITIZE)
    target_compile_definitions(${name} PRIVATE SANITIZED_BUILD)
  endif()
  set(discover)
  if(arg_DISCOVERY_TIMEOUT)
    list(APPEND discover DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT})
  endif()
  set(properties ${arg_PROPERTIES})
  list(LENGTH labels label_count)
  if(label_count EQUAL 1)
    list(PREPEND properties LABELS ${labels})
  endif()
  if(properties)
    list(APPEND discover PROPERTIES ${properties})
  endif()
  gtest_discover_tests(${name} ${discover})
  if(label_count GREATER 1)
    gtest_labels(${name} ${labels})
  endif()
endfunction()

# ansiloader_test(NAME LABEL... COMMAND COMMAND... [ENVIRONMENT VAR=VALUE...]
#                 [PROPERTIES PROPERTY VALUE...]): one test of a command,
# labelled so, one label its kind (compute or realtime).
function(ansiloader_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMAND;ENVIRONMENT;PROPERTIES")
  set(labels ${arg_UNPARSED_ARGUMENTS})
  _ansiloader_check_kind(${name} "${labels}")
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" ${arg_PROPERTIES})
  if(arg_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
endfunction()
