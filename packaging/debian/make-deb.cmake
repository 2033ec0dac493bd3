# Stages the package's files under STAGE and packs them with CPack into OUTPUT.
# Run by the build with -DBUILD -DSTAGE -DSOURCE -DVERSION -DPUBLISHER -DCONTACT
# -DWEBSITE -DCPACK -DOUTPUT.
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "${cmd} failed (${rc}):\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${STAGE})
file(REMOVE ${OUTPUT})
# Installed for the prefix /usr (the paths inside the desktop entry and the list command)
# into the staging directory.
run(${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr --strip)

# Debian keeps manual pages and changelogs compressed, without a time stamp inside.
file(GLOB_RECURSE pages ${STAGE}/usr/share/man/*)
foreach(page IN LISTS pages)
  run(gzip -9n ${page})
endforeach()

set(doc ${STAGE}/usr/share/doc/velmorant)
file(MAKE_DIRECTORY ${doc})
string(TIMESTAMP DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${SOURCE}/copyright.in ${doc}/copyright @ONLY)
configure_file(${SOURCE}/changelog.in ${doc}/changelog @ONLY)
run(gzip -9n ${doc}/changelog)

# Ordinary permissions whatever the umask: directories 0755, programs 0755, data 0644.
file(GLOB_RECURSE files LIST_DIRECTORIES true ${STAGE}/*)
foreach(path IN LISTS files)
  if(IS_DIRECTORY ${path} OR path MATCHES "/libexec/|/bin/")
    file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()

run(${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${BUILD})
if(NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "CPack made no ${OUTPUT}")
endif()
