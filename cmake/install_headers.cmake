# Installs the public headers (gmdrv/*.h, at the top of GM_HEADER_DEST, so
# that a program includes <gmdrv/host.h>), the host library's headers and the
# headers of the tree they include, directly or not, keeping their paths
# (host/host.h, sim/machine.h). Run by `cmake --install` with GM_SOURCE_DIR
# and GM_HEADER_DEST set.
cmake_policy(VERSION 3.25)
file(GLOB todo RELATIVE ${GM_SOURCE_DIR} ${GM_SOURCE_DIR}/gmdrv/*.h ${GM_SOURCE_DIR}/host/*.h)
set(seen)
while(todo)
  list(POP_FRONT todo header)
  if(header IN_LIST seen OR NOT EXISTS ${GM_SOURCE_DIR}/${header})
    continue()
  endif()
  list(APPEND seen ${header})
  file(STRINGS ${GM_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" included "${line}")
    list(APPEND todo ${included})
  endforeach()
endwhile()
list(SORT seen)
foreach(header IN LISTS seen)
  get_filename_component(dir ${header} DIRECTORY)
  if(dir STREQUAL "gmdrv")
    set(dir "")
  endif()
  file(INSTALL ${GM_SOURCE_DIR}/${header} DESTINATION ${GM_HEADER_DEST}/${dir})
endforeach()
