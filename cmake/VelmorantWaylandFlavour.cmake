# The Wayland build of the program, beside the X11 one: the same sources configured again with
# VELMORANT_FLAVOUR=wayland (GLFW's Wayland backend from source, platform/posix + wayland) in
# <build>/wayland, whose executable is copied to <build>/app/velmorant-wayland. GLFW 3.3
# chooses its platform when it is built, so the two builds are two programs; the X11 one
# starts the Wayland one inside a Wayland session (platform::chooseDisplayServer).
include(ExternalProject)

set(wayland_args
  -DVELMORANT_FLAVOUR=wayland
  -DVELMORANT_TESTS=OFF
  -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
  -DVELMORANT_WERROR=${VELMORANT_WERROR}
  -DVELMORANT_SANITIZE=${VELMORANT_SANITIZE})
foreach(var CMAKE_C_COMPILER CMAKE_CXX_COMPILER VELMORANT_GLFW_TARBALL VELMORANT_WLROOTS_TARBALL)
  if(${var})
    list(APPEND wayland_args -D${var}=${${var}})
  endif()
endforeach()

ExternalProject_Add(velmorant_wayland_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/wayland
  CMAKE_ARGS ${wayland_args}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target velmorant -j2
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/app/velmorant-wayland
                  ${CMAKE_BINARY_DIR}/app/velmorant-wayland
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/app/velmorant-wayland)
# Building the program builds both.
add_dependencies(velmorant velmorant_wayland_build)
