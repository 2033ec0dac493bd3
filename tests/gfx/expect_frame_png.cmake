# Runs the frame tool and checks that it writes a PNG of the requested size, and that bad
# arguments get the usage text and exit code 2 without a picture.
# Usage: cmake -DTOOL=... -DOUTPUT=... -P expect_frame_png.cmake
# A frame of one flight, and one of a cross-fade (after the render scale).
foreach(fade "" "1;3002;0.5")
  file(REMOVE ${OUTPUT})
  execute_process(COMMAND ${TOOL} 96 54 20 ${OUTPUT} ${fade}
    RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc STREQUAL "0" OR NOT EXISTS ${OUTPUT})
    message(FATAL_ERROR "frame tool '${fade}' failed (${rc}): ${err}")
  endif()
  # PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers.
  file(READ ${OUTPUT} signature HEX LIMIT 8)
  file(READ ${OUTPUT} size HEX OFFSET 16 LIMIT 8)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000006000000036")
    message(FATAL_ERROR "not a 96x54 PNG: signature ${signature}, size ${size}")
  endif()
endforeach()

file(REMOVE ${OUTPUT})
# (The output name sits fourth; the scale and the fade's two numbers follow it.)
foreach(arguments "0;54;20;${OUTPUT}" "96;54;nan;${OUTPUT}" "96;54;20;${OUTPUT};extra"
                  "96;x;20;${OUTPUT}" "9000;54;20;${OUTPUT}" "96;54;20;${OUTPUT};1;3000"
                  "96;54;20;${OUTPUT};1;3000;1.5" "96;54;20;${OUTPUT};1;inf;0.5"
                  "96;54;20;${OUTPUT};1;3000;-0.25" "96;54;20;${OUTPUT};1;3000;0.5;extra")
  execute_process(COMMAND ${TOOL} ${arguments}
    RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc STREQUAL "2" OR NOT err MATCHES "usage:" OR EXISTS ${OUTPUT})
    message(FATAL_ERROR "arguments '${arguments}': exit ${rc}, expected 2 with the usage: ${err}")
  endif()
endforeach()
# A render scale outside 0.5 to 1, or no number, is refused the same way.
foreach(scale 0.4 1.5 nan x)
  execute_process(COMMAND ${TOOL} 96 54 20 ${OUTPUT} ${scale}
    RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc STREQUAL "2" OR NOT err MATCHES "usage:" OR EXISTS ${OUTPUT})
    message(FATAL_ERROR "scale '${scale}': exit ${rc}, expected 2 with the usage: ${err}")
  endif()
endforeach()
