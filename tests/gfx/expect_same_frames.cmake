# Draws the same frames with two frame tools, each carrying its own fragment shader text, and
# requires byte-equal pictures (the PNG encoder is deterministic, so equal files mean equal
# pixels and a differing pixel makes the files differ).
# Usage: cmake -DTOOL=... -DREFERENCE_TOOL=... -DDIR=... -P expect_same_frames.cmake
# Sizes: an odd width and height, 4:3 and 16:10; times from the start to the end of a flight.
set(sizes 401x225 320x240 320x200)
set(times 0 1.5 37.25 1000 2999.75)

file(MAKE_DIRECTORY ${DIR})
set(problems "")
set(compared 0)
foreach(name IN LISTS sizes)
  string(REPLACE "x" ";" size "${name}")
  foreach(time IN LISTS times)
    set(frames "")
    foreach(tool ${TOOL} ${REFERENCE_TOOL})
      get_filename_component(tool_name ${tool} NAME_WE)
      set(png ${DIR}/${tool_name}_${name}_${time}.png)
      file(REMOVE ${png})
      execute_process(COMMAND ${tool} ${size} ${time} ${png}
        RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 120)
      if(NOT rc STREQUAL "0" OR NOT EXISTS ${png})
        message(FATAL_ERROR "${tool_name} ${name} t=${time} failed (${rc}): ${err}")
      endif()
      list(APPEND frames ${png})
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${frames} RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
      string(APPEND problems "${name} at t=${time}: the pictures differ (${frames})\n")
    endif()
    math(EXPR compared "${compared} + 1")
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "${compared} frame pairs byte-equal")
