# GLFW for the Wayland build: Debian's glfw3 source built with GLFW's Wayland backend and our
# Wayland patch series (cmake/glfw-patches/wayland/: a full-screen window becomes a layer
# surface on its monitor's output, whose frame callbacks pace the drawing). The layer-shell
# protocol's XML comes from Debian's wlroots source package (cmake/VelmorantWlrootsProtocols.cmake);
# GLFW's build turns it into code with wayland-scanner. Defines the static library target `glfw`.
include(VelmorantWlrootsProtocols)
velmorant_wlroots_protocol(layer_shell_xml wlr-layer-shell-unstable-v1)

set(GLFW_USE_WAYLAND ON CACHE BOOL "" FORCE)
set(GLFW_LAYER_SHELL_PROTOCOL ${layer_shell_xml} CACHE FILEPATH "" FORCE)
set(VELMORANT_GLFW_PATCH_DIR ${PROJECT_SOURCE_DIR}/cmake/glfw-patches/wayland)
include(VelmorantGlfwSource)
