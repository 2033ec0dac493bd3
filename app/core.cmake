# Plain logic: command-line parse, dispatch, the render-scale controller, the --fps report and
# flight times, the focus watch (no window, no GL).
add_library(velmorant_app_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/launch_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_scale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fps_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flight_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/focus_watch.cpp)
target_include_directories(velmorant_app_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmorant_app_core PUBLIC velmorant_platform)
velmorant_warnings(velmorant_app_core)
if(NOT WIN32)
  # The Linux command line (X11 daemons' options, --help, --version); the .scr reads only the
  # screensaver switches.
  target_sources(velmorant_app_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/x11_command_line.cpp)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/x11_command_line.cpp PROPERTIES
    COMPILE_DEFINITIONS VELMORANT_VERSION="${PROJECT_VERSION}")
endif()
