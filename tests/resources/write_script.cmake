# Writes a resource script the way a Windows build makes it, for the tests:
#   cmake -DOUTPUT=<file.rc> -DRESOURCES=<name;type;file;...> -P write_script.cmake
#   cmake -DOUTPUT=<file.rc> -DVERSION=<a.b.c.d> -P write_script.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/EmbedResources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/EmbedVersion.cmake)
if(DEFINED VERSION)
  vesk_version_script(script "${VERSION}")
else()
  vesk_resource_script(script ${RESOURCES})
endif()
file(WRITE "${OUTPUT}" "${script}")
