# The Debian package velmorant_<version>_<arch>.deb, made by every build next to the
# executable: the install rules' files (the program in the daemon's directory, its settings
# entry, its desktop entry, the list command, the manual pages compressed) plus the
# copyright and changelog Debian asks for.
# The files are staged by `cmake --install` (which builds nothing), then CPack packs that
# directory; CPack's own install step would run a build of this tree from inside the build.
# Not made by sanitizer builds: a package of an instrumented program is nothing to ship.
if(VELMORANT_SANITIZE)
  set(_deb_default OFF)
else()
  set(_deb_default ON)
endif()
option(VELMORANT_DEB "Build the Debian package (needs dpkg-shlibdeps)" ${_deb_default})
unset(_deb_default)
if(NOT VELMORANT_DEB)
  return()
endif()
find_program(VELMORANT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT VELMORANT_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps not found (Debian package dpkg-dev); "
                      "or configure with -DVELMORANT_DEB=OFF")
endif()
include(VelmorantProductInfo)

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE _arch
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "dpkg --print-architecture failed")
endif()

set(VELMORANT_DEB_STAGE ${PROJECT_BINARY_DIR}/deb-stage)
set(VELMORANT_DEB_FILE ${PROJECT_BINARY_DIR}/velmorant_${PROJECT_VERSION}_${_arch}.deb)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmorant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${VELMORANT_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${VELMORANT_PUBLISHER} <${VELMORANT_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "endless low flight over a procedural ocean (screensaver)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Velmorant draws an animated sea of choppy waves with sky reflection,
deep-water colour and a sun highlight, blended into a gradient sky at the
horizon, all in one OpenGL fragment shader.

The program runs under an X11 screensaver daemon: MATE's and Xfce's
screensavers list it by its desktop entry; velmorant-add-to-xscreensaver adds
it to a user's xscreensaver list. It also runs full screen on its own.
On Wayland desktops whose compositor offers layer-shell (sway, Hyprland,
KDE) it covers every output; idle daemons run it as velmorant.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_arch})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORANT_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xscreensaver)
# velmorant-add-to-xscreensaver is a Python script; the libraries come from shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS python3)
if(VELMORANT_WAYLAND)
  # The Wayland build's GLFW opens libEGL and libxkbcommon at run time, out of shlibdeps' sight.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3, libegl1, libxkbcommon0")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The staged tree is the package's root; nothing is installed by CPack itself.
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALLED_DIRECTORIES "${VELMORANT_DEB_STAGE};/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
include(CPack)

set(_make_deb ${CMAKE_CURRENT_LIST_DIR}/debian/make-deb.cmake)
set(_wayland_program "")
if(VELMORANT_WAYLAND)
  set(_wayland_program ${PROJECT_BINARY_DIR}/app/velmorant-wayland)
endif()
set(_doc_files ${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in
               ${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in)
add_custom_command(OUTPUT ${VELMORANT_DEB_FILE}
  COMMAND ${CMAKE_COMMAND}
          -DBUILD=${PROJECT_BINARY_DIR}
          -DSTAGE=${VELMORANT_DEB_STAGE}
          -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/debian
          -DVERSION=${PROJECT_VERSION}
          -DPUBLISHER=${VELMORANT_PUBLISHER}
          -DCONTACT=${VELMORANT_CONTACT}
          -DWEBSITE=${VELMORANT_WEBSITE}
          -DCPACK=${CMAKE_CPACK_COMMAND}
          -DOUTPUT=${VELMORANT_DEB_FILE}
          -P ${_make_deb}
  DEPENDS velmorant ${_wayland_program} ${_make_deb} ${_doc_files}
          ${CMAKE_CURRENT_LIST_DIR}/install.cmake
          ${CMAKE_CURRENT_LIST_DIR}/x11/velmorant.xml ${CMAKE_CURRENT_LIST_DIR}/x11/velmorant.6
          ${CMAKE_CURRENT_LIST_DIR}/x11/velmorant.desktop.in
          ${CMAKE_CURRENT_LIST_DIR}/x11/velmorant-add-to-xscreensaver.in
          ${CMAKE_CURRENT_LIST_DIR}/x11/velmorant-add-to-xscreensaver.1
  COMMENT "Making velmorant_${PROJECT_VERSION}_${_arch}.deb"
  VERBATIM)
add_custom_target(velmorant_deb ALL DEPENDS ${VELMORANT_DEB_FILE})
unset(_arch)
unset(_rc)
unset(_wayland_program)
unset(_make_deb)
unset(_doc_files)
