# The screensaver executable: window, main loop and entry point on top of the
# launch logic, the About window, the drawing code and the embedded resources.
add_library(velmorant_app_run STATIC
  ${CMAKE_CURRENT_LIST_DIR}/velmorant_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screensaver_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/extra_monitors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_pacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_scale.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/window_icon.cmake)  # the generated window icon table
target_include_directories(velmorant_app_run PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmorant_app_run PUBLIC
  velmorant_app_core velmorant_about velmorant_gfx velmorant_platform glfw)
velmorant_warnings(velmorant_app_run)

# velmorant_add_screensaver(<target> <resources> [ENTRY <source>]): the screensaver linked with
# a resource library; the test builds (tests/builds) use other resources this way. ENTRY
# replaces the product's entry point with a test build's own, which passes its hooks to
# velmorantMain.
function(velmorant_add_screensaver target resources)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "ENTRY" "")
  if(WIN32)
    set(entry ${PROJECT_SOURCE_DIR}/app/win_main.cpp)
  else()
    set(entry ${PROJECT_SOURCE_DIR}/app/main.cpp)
  endif()
  if(arg_ENTRY)
    set(entry ${arg_ENTRY})
  endif()
  if(WIN32)
    # A .scr: a GUI-subsystem program (WinMain) that needs no DLL beyond the system's.
    add_executable(${target} WIN32 ${entry})
    set_target_properties(${target} PROPERTIES SUFFIX ".scr")
    velmorant_static_windows_runtime(${target})
  else()
    add_executable(${target} ${entry})
  endif()
  target_link_libraries(${target} PRIVATE
    velmorant_app_run velmorant_app_core velmorant_about velmorant_gfx ${resources}
    velmorant_platform glfw)
  velmorant_warnings(${target})
endfunction()

velmorant_add_screensaver(velmorant velmorant_resources)
if(WIN32)
  # Windows lists a screensaver with a long file name by that name: Velmorant.scr.
  set_target_properties(velmorant PROPERTIES OUTPUT_NAME Velmorant)
elseif(VELMORANT_FLAVOUR STREQUAL "wayland")
  # The X11 program starts it by this name from its own folder.
  set_target_properties(velmorant PROPERTIES OUTPUT_NAME velmorant-wayland)
endif()
