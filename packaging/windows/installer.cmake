# velmorant-setup.exe: the Windows installer, made with NSIS's makensis from velmorant.nsi.
option(VELMORANT_INSTALLER "Build the Windows installer (needs makensis)" ON)
if(NOT VELMORANT_INSTALLER)
  return()
endif()
find_program(VELMORANT_MAKENSIS makensis)
if(NOT VELMORANT_MAKENSIS)
  message(FATAL_ERROR "makensis not found (Debian package nsis); "
                      "or configure with -DVELMORANT_INSTALLER=OFF")
endif()
include(VelmorantProductInfo)

set(VELMORANT_SETUP ${PROJECT_BINARY_DIR}/velmorant-setup.exe)
# The installer carries the product without its debugging symbols.
set(_scr ${PROJECT_BINARY_DIR}/installer/Velmorant.scr)
add_custom_command(OUTPUT ${_scr}
  # A fresh folder: makensis matches file names without regard to case, so an older
  # velmorant.scr beside it would make the name ambiguous.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/installer
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/installer
  COMMAND ${CMAKE_STRIP} --strip-debug -o ${_scr} $<TARGET_FILE:velmorant>
  DEPENDS velmorant
  VERBATIM)
set(_nsi ${CMAKE_CURRENT_LIST_DIR}/velmorant.nsi)
set(_icon ${PROJECT_SOURCE_DIR}/resources/artwork/velmorant.ico)
# The installer's own artwork (tools/gen_artwork.py): side picture, header, uninstaller icon.
set(_art ${PROJECT_SOURCE_DIR}/resources/artwork/installer)
set(_defines
  -DVERSION=${PROJECT_VERSION}
  -DPUBLISHER=${VELMORANT_PUBLISHER}
  -DCOPYRIGHT=${VELMORANT_COPYRIGHT}
  -DWEBSITE=${VELMORANT_WEBSITE}
  -DSCR=${_scr}
  -DICON=${_icon}
  -DARTWORK=${_art}
  -DOUTFILE=${VELMORANT_SETUP})
set(_depends ${_scr} ${_nsi} ${_icon} ${_art}/wizard.bmp ${_art}/header.bmp ${_art}/uninstall.ico)
foreach(_licence LICENSE LICENSE.txt COPYING)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${_licence})
    list(APPEND _defines -DLICENSE=${PROJECT_SOURCE_DIR}/${_licence})
    list(APPEND _depends ${PROJECT_SOURCE_DIR}/${_licence})
    break()
  endif()
endforeach()

# -WX: a warning (an unused string, a page without text) fails the build.
add_custom_command(OUTPUT ${VELMORANT_SETUP}
  COMMAND ${VELMORANT_MAKENSIS} -V2 -WX -NOCD ${_defines} ${_nsi}
  DEPENDS ${_depends}
  COMMENT "Making velmorant-setup.exe"
  VERBATIM)
add_custom_target(velmorant_setup ALL DEPENDS ${VELMORANT_SETUP})
unset(_scr)
unset(_nsi)
unset(_icon)
unset(_art)
unset(_defines)
unset(_depends)
