# Install rules for X11 desktops: the executable where the screensaver daemon looks for
# its programs, the daemon's settings description, and the manual page (section 6).
include(GNUInstallDirs)
install(TARGETS velmorant RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/x11/velmorant.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
configure_file(${CMAKE_CURRENT_LIST_DIR}/x11/velmorant.6 ${PROJECT_BINARY_DIR}/velmorant.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velmorant.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
