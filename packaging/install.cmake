# Install rules for X11 desktops: the executable where the screensaver daemon looks for
# its programs, the daemon's settings description, the desktop entry that other desktops'
# screensavers find it by, the command that adds it to a user's xscreensaver list, and the
# manual pages.
include(GNUInstallDirs)
install(TARGETS velmorant RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
if(VELMORANT_WAYLAND)
  # The Wayland build beside it (the X11 build starts it by its folder), and the command
  # name that Wayland idle daemons run ("swayidle -w timeout 600 velmorant"): a link to it.
  install(PROGRAMS ${PROJECT_BINARY_DIR}/app/velmorant-wayland
          DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
  # Built by a tree of its own, so install(TARGETS)'s --strip does not reach it.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/velmorant-wayland\"
        RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR \"strip velmorant-wayland failed: \${rc}\")
      endif()
    endif()")
  file(CREATE_LINK ../${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/velmorant
       ${PROJECT_BINARY_DIR}/velmorant-command SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/velmorant-command DESTINATION ${CMAKE_INSTALL_BINDIR}
          RENAME velmorant)
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/x11/velmorant.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
configure_file(${CMAKE_CURRENT_LIST_DIR}/x11/velmorant.6 ${PROJECT_BINARY_DIR}/velmorant.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/x11/velmorant-add-to-xscreensaver.1
               ${PROJECT_BINARY_DIR}/velmorant-add-to-xscreensaver.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velmorant.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/velmorant-add-to-xscreensaver.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop entry and the list command name the program by its installed path, which is
# known only when installing (cmake --install --prefix); they are made then, into the
# build tree, and installed from there. DESTDIR (the package's staging) is not part of it.
set(_installed ${PROJECT_BINARY_DIR}/installed)
install(CODE "
  set(_libexec \"${CMAKE_INSTALL_LIBEXECDIR}\")
  if(NOT IS_ABSOLUTE \"\${_libexec}\")
    set(_libexec \"\${CMAKE_INSTALL_PREFIX}/\${_libexec}\")
  endif()
  set(VELMORANT_INSTALLED_PROGRAM \"\${_libexec}/xscreensaver/velmorant\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/x11/velmorant.desktop.in\"
                 \"${_installed}/velmorant.desktop\" @ONLY)
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/x11/velmorant-add-to-xscreensaver.in\"
                 \"${_installed}/velmorant-add-to-xscreensaver\" @ONLY)
")
install(FILES ${_installed}/velmorant.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
install(PROGRAMS ${_installed}/velmorant-add-to-xscreensaver
        DESTINATION ${CMAKE_INSTALL_BINDIR})
unset(_installed)
