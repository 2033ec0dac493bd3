# velmorant_python_tests(SCRIPT <file> [CASES <case>...] [PREFIX <prefix>] [ARGS <arg>...]
#                        [PROPERTIES <property> <value>...] [ENVIRONMENT <VAR=value>...])
# One CTest test per case of a Python case file, named <prefix><case>:
# `python3 <file> <arg>... <case>`, the file relative to the calling directory, with the Python
# test support (tests/support: velmorant_testing) on PYTHONPATH.
#
# The cases are read from the file itself: every top-level `def case_NAME(` is the case NAME,
# the same functions that the runner (velmorant_testing.cases.cases_in) finds. Editing the file
# configures again, so a case added there is registered. Without CASES, every case of the file
# that no earlier call registered; CASES registers only the cases it names (a case the file does
# not define is an error), for the few that take other arguments or properties (say, a fixture's
# set-up case) before a call without CASES registers the rest.
function(velmorant_python_tests)
  cmake_parse_arguments(ARG "" "PREFIX;SCRIPT" "CASES;ARGS;PROPERTIES;ENVIRONMENT" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velmorant_python_tests: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT EXISTS ${script})
    message(FATAL_ERROR "velmorant_python_tests: no case file ${script}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  file(STRINGS ${script} definitions REGEX "^def case_[A-Za-z0-9_]+[ \t]*\\(")
  set(defined "")
  foreach(definition ${definitions})
    string(REGEX MATCH "^def case_([A-Za-z0-9_]+)" matched "${definition}")
    list(APPEND defined ${CMAKE_MATCH_1})
  endforeach()
  if(NOT defined)
    message(FATAL_ERROR "velmorant_python_tests: ${script} defines no case_NAME function")
  endif()

  # The cases of this file that earlier calls registered.
  string(MAKE_C_IDENTIFIER "velmorant_python_cases_${script}" taken_property)
  get_property(taken GLOBAL PROPERTY ${taken_property})
  if(ARG_CASES)
    foreach(case ${ARG_CASES})
      if(NOT case IN_LIST defined)
        message(FATAL_ERROR "velmorant_python_tests: ${script} defines no case_${case}")
      endif()
    endforeach()
    set(cases ${ARG_CASES})
  else()
    set(cases ${defined})
    if(taken)
      list(REMOVE_ITEM cases ${taken})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY ${taken_property} ${cases})

  foreach(case ${cases})
    set(name ${ARG_PREFIX}${case})
    add_test(NAME ${name} COMMAND ${VELMORANT_PYTHON} ${script} ${ARG_ARGS} ${case})
    if(ARG_PROPERTIES)
      set_tests_properties(${name} PROPERTIES ${ARG_PROPERTIES})
    endif()
    set_property(TEST ${name} PROPERTY ENVIRONMENT
                 PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support ${ARG_ENVIRONMENT})
  endforeach()
endfunction()
