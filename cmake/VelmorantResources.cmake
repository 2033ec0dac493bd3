# velmorant_embed_resources(<target> <rc-file>)
# Builds an OBJECT library <target> that carries every file of the resource script <rc-file>.
# Windows: the script compiled by the resource compiler (windres), read back through the
# Win32 resource calls. Linux: an embedded table (see resources/embedded_resource_table.h).
# platform::findResource reads either. Link it straight into an executable; an executable
# links at most one.
function(velmorant_embed_resources target rc_file)
  get_filename_component(rc_path ${rc_file} ABSOLUTE)
  if(WIN32)
    velmorant_compile_rc(${target} ${rc_path})
    return()
  endif()
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_table.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${VELMORANT_PYTHON} ${PROJECT_SOURCE_DIR}/tools/embed_resources.py
            ${rc_path} ${generated} ${generated}.d
    DEPENDS ${rc_path} ${PROJECT_SOURCE_DIR}/tools/embed_resources.py
    DEPFILE ${generated}.d
    COMMENT "Embedding the resources of ${rc_file}"
    VERBATIM)
  add_library(${target} OBJECT ${generated})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  velmorant_warnings(${target})
endfunction()

# The resource compiler sees the files a script names, CMake does not: list them (and the
# headers it includes) as the object's dependencies, so editing a shader rebuilds the
# resources. Paths are taken relative to the script's folder, as the compiler is told to.
function(velmorant_compile_rc target rc_path)
  get_filename_component(rc_dir ${rc_path} DIRECTORY)
  file(STRINGS ${rc_path} lines REGEX "\"[^\"]+\"")
  set(depends "")
  foreach(line ${lines})
    string(REGEX MATCH "\"([^\"]+)\"" quoted "${line}")
    set(name ${CMAKE_MATCH_1})
    if(EXISTS ${rc_dir}/${name} AND NOT IS_DIRECTORY ${rc_dir}/${name})
      get_filename_component(file ${rc_dir}/${name} ABSOLUTE)
      list(APPEND depends ${file})
    endif()
  endforeach()
  # Defines from the headers the script includes (resource_ids.h) change the ids.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rc_path})
  add_library(${target} OBJECT ${rc_path})
  target_include_directories(${target} PRIVATE ${rc_dir})
  set_source_files_properties(${rc_path} TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()
