# velmorant_python_tests(SCRIPT <file> CASES <case>... [PREFIX <prefix>] [ARGS <arg>...]
#                        [PROPERTIES <property> <value>...] [ENVIRONMENT <VAR=value>...])
# One CTest test per case, named <prefix><case>: `python3 <file> <arg>... <case>`, the file
# relative to the calling directory, with the Python test support (tests/support:
# velmorant_testing) on PYTHONPATH.
function(velmorant_python_tests)
  cmake_parse_arguments(ARG "" "PREFIX;SCRIPT" "CASES;ARGS;PROPERTIES;ENVIRONMENT" ${ARGN})
  foreach(case ${ARG_CASES})
    set(name ${ARG_PREFIX}${case})
    add_test(NAME ${name} COMMAND ${VELMORANT_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SCRIPT}
             ${ARG_ARGS} ${case})
    if(ARG_PROPERTIES)
      set_tests_properties(${name} PROPERTIES ${ARG_PROPERTIES})
    endif()
    set_property(TEST ${name} PROPERTY ENVIRONMENT
                 PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support ${ARG_ENVIRONMENT})
  endforeach()
endfunction()
