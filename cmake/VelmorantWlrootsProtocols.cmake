# Protocol XML files of wlroots (layer-shell, virtual pointer), taken from Debian's wlroots
# source package: scripts/fetch-debian-source.sh wlroots puts its orig tarball under
# .cache/wlroots/ (or VELMORANT_WLROOTS_TARBALL names one). Only the protocol/ folder is
# unpacked, into <build>/_wlroots, afresh whenever the tarball changes.
#
# velmorant_wlroots_protocol(<var> <name>): sets <var> to the path of protocol/<name>.xml.
set(VELMORANT_WLROOTS_TARBALL "" CACHE FILEPATH
    "wlroots orig tarball (empty: the newest .cache/wlroots/wlroots_*.orig.tar.*)")

function(velmorant_wlroots_protocol var name)
  set(tarball ${VELMORANT_WLROOTS_TARBALL})
  if(NOT tarball)
    file(GLOB tarballs ${PROJECT_SOURCE_DIR}/.cache/wlroots/wlroots_*.orig.tar.*)
    list(FILTER tarballs EXCLUDE REGEX "\\.asc$")
    list(SORT tarballs)
    list(POP_BACK tarballs tarball)
  endif()
  if(NOT tarball OR NOT EXISTS ${tarball})
    message(FATAL_ERROR "No wlroots source for the ${name} protocol: run "
                        "scripts/fetch-debian-source.sh wlroots")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tarball})

  set(protocol_dir ${CMAKE_BINARY_DIR}/_wlroots)
  file(SHA256 ${tarball} stamp)
  set(old_stamp "")
  if(EXISTS ${protocol_dir}/stamp.txt)
    file(READ ${protocol_dir}/stamp.txt old_stamp)
  endif()
  if(NOT old_stamp STREQUAL stamp)
    file(REMOVE_RECURSE ${protocol_dir})
    file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${protocol_dir} PATTERNS "*/protocol/*.xml")
    file(WRITE ${protocol_dir}/stamp.txt "${stamp}")
  endif()
  file(GLOB_RECURSE xml ${protocol_dir}/*/protocol/${name}.xml)
  if(NOT xml)
    message(FATAL_ERROR "${tarball} holds no protocol/${name}.xml")
  endif()
  set(${var} ${xml} PARENT_SCOPE)
endfunction()
