# GLFW compiled from source as part of the build: the Windows build's, and the Wayland build's
# (cmake/VelmorantWaylandGlfw.cmake, which sets GLFW's Wayland options and its own patch series
# first).
#
# VELMORANT_GLFW_SOURCE_DIR names a GLFW 3.3 source tree to build as it is. Left empty, the
# orig tarball of Debian's source package glfw3 (scripts/fetch-glfw-source.sh puts it under
# .cache/glfw3/) is unpacked into the build tree, and every *.patch of VELMORANT_GLFW_PATCH_DIR
# (cmake/glfw-patches/ unless the includer names another) is applied to that copy in name order
# (patch -p1 from the top of the GLFW tree). The copy is unpacked afresh whenever the tarball or
# a patch changes, so it never carries stale edits. Defines the static library target `glfw`.
set(VELMORANT_GLFW_SOURCE_DIR "" CACHE PATH
    "GLFW source tree to build as it is (empty: unpack Debian's glfw3 orig tarball)")
if(NOT VELMORANT_GLFW_PATCH_DIR)
  set(VELMORANT_GLFW_PATCH_DIR ${PROJECT_SOURCE_DIR}/cmake/glfw-patches)
endif()
set(VELMORANT_GLFW_TARBALL "" CACHE FILEPATH
    "GLFW orig tarball (empty: the newest .cache/glfw3/glfw3_*.orig.tar.gz)")

if(VELMORANT_GLFW_SOURCE_DIR)
  set(glfw_tree ${VELMORANT_GLFW_SOURCE_DIR})
else()
  set(tarball ${VELMORANT_GLFW_TARBALL})
  if(NOT tarball)
    file(GLOB tarballs ${PROJECT_SOURCE_DIR}/.cache/glfw3/glfw3_*.orig.tar.gz)
    list(SORT tarballs)
    list(POP_BACK tarballs tarball)
  endif()
  if(NOT tarball OR NOT EXISTS ${tarball})
    message(FATAL_ERROR "No GLFW source: run scripts/fetch-glfw-source.sh, or set "
                        "VELMORANT_GLFW_SOURCE_DIR to an unpacked GLFW 3.3 tree")
  endif()

  file(GLOB patches ${VELMORANT_GLFW_PATCH_DIR}/*.patch)
  list(SORT patches)
  # What the unpacked copy was made from: the tarball and every patch, by content.
  file(SHA256 ${tarball} stamp)
  foreach(patch ${patches})
    file(SHA256 ${patch} patch_hash)
    string(APPEND stamp " ${patch_hash}")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tarball} ${patches}
               ${VELMORANT_GLFW_PATCH_DIR})

  set(unpack_dir ${CMAKE_BINARY_DIR}/_glfw)
  set(stamp_file ${unpack_dir}/stamp.txt)
  set(old_stamp "")
  if(EXISTS ${stamp_file})
    file(READ ${stamp_file} old_stamp)
  endif()
  if(NOT old_stamp STREQUAL stamp)
    file(REMOVE_RECURSE ${unpack_dir})
    file(MAKE_DIRECTORY ${unpack_dir}/src)
    file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${unpack_dir}/src)
    file(GLOB trees LIST_DIRECTORIES true ${unpack_dir}/src/*)
    list(LENGTH trees tree_count)
    if(NOT tree_count EQUAL 1)
      message(FATAL_ERROR "${tarball} does not unpack to one folder")
    endif()
    find_program(VELMORANT_PATCH patch REQUIRED)
    foreach(patch ${patches})
      message(STATUS "Applying ${patch} to GLFW")
      execute_process(COMMAND ${VELMORANT_PATCH} -p1 --batch --forward -i ${patch}
                      WORKING_DIRECTORY ${trees}
                      RESULT_VARIABLE patch_rc OUTPUT_VARIABLE patch_out ERROR_VARIABLE patch_out)
      if(NOT patch_rc EQUAL 0)
        file(REMOVE_RECURSE ${unpack_dir})
        message(FATAL_ERROR "${patch} does not apply to GLFW:\n${patch_out}")
      endif()
    endforeach()
    file(WRITE ${stamp_file} "${stamp}")
  endif()
  file(GLOB glfw_tree LIST_DIRECTORIES true ${unpack_dir}/src/*)
endif()

if(NOT EXISTS ${glfw_tree}/CMakeLists.txt OR NOT EXISTS ${glfw_tree}/include/GLFW/glfw3.h)
  message(FATAL_ERROR "${glfw_tree} is not a GLFW source tree")
endif()

set(GLFW_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_DOCS OFF CACHE BOOL "" FORCE)
set(GLFW_INSTALL OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
# GLFW is compiled without our own definitions (it refuses GLFW_INCLUDE_NONE, for one).
get_directory_property(velmorant_definitions COMPILE_DEFINITIONS)
set_directory_properties(PROPERTIES COMPILE_DEFINITIONS "")
add_subdirectory(${glfw_tree} ${CMAKE_BINARY_DIR}/_glfw/build EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_DEFINITIONS "${velmorant_definitions}")
