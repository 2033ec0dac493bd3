# Generates the window icon's table (window_icon_data.cpp) into the build tree with
# tools/gen_window_icon.py, which reads no input, and adds it to velmorant_app_run.
set(VELMORANT_WINDOW_ICON_GENERATOR ${PROJECT_SOURCE_DIR}/tools/gen_window_icon.py)
set(VELMORANT_WINDOW_ICON_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/app/window_icon_data.cpp)
add_custom_command(
  OUTPUT ${VELMORANT_WINDOW_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated/app
  COMMAND ${VELMORANT_PYTHON} ${VELMORANT_WINDOW_ICON_GENERATOR} ${VELMORANT_WINDOW_ICON_SOURCE}
  DEPENDS ${VELMORANT_WINDOW_ICON_GENERATOR}
  COMMENT "Generating the window icon's table"
  VERBATIM)
target_sources(velmorant_app_run PRIVATE ${VELMORANT_WINDOW_ICON_SOURCE})
