# What `cmake --install` puts in the prefix: gmhost, the DOS image, the host
# library as one shared library with the headers its own headers reach, a
# CMake package (gmdrv::host) and a pkg-config file (gmdrv). The layout
# under PREFIX:
#   bin/gmhost                    share/gmdrv/gmdrv.exe (found from bin/gmhost
#   include/gmdrv/host/*.h, ...    and from lib/libgmdrv.so), gmrun.exe, pc/
#   share/man/man1/gmhost.1       share/bash-completion/completions/gmhost
#   lib/libgmdrv.so               lib/cmake/gmdrv/  lib/pkgconfig/gmdrv.pc
include(CMakePackageConfigHelpers)

set(GM_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/gmdrv)
set(GM_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/gmdrv)

# The installed library: the host, the driver built natively and the
# simulated PC in one shared library. It finds the image from where it lies
# at run time (share/gmdrv/ of its own prefix), so it knows no build tree.
set_target_properties(gmcore gmsim PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(gmdrv SHARED ${HOST_SOURCES} $<TARGET_OBJECTS:gmcore> $<TARGET_OBJECTS:gmsim>)
# A program includes <gmdrv/host.h> (the include folder) and the headers it
# reaches their own paths (the gmdrv folder).
target_include_directories(gmdrv PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
  INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}> $<INSTALL_INTERFACE:${GM_HEADER_DIR}>)
target_include_directories(gmdrv PRIVATE ${CMAKE_SOURCE_DIR}/sim/platform)
target_link_libraries(gmdrv PRIVATE ${GM_HOST_LIBS})
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_LIBDIR BASE_DIRECTORY /prefix OUTPUT_VARIABLE gm_libdir)
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_DATADIR BASE_DIRECTORY /prefix OUTPUT_VARIABLE gm_datadir)
file(RELATIVE_PATH gm_image_from_library ${gm_libdir} ${gm_datadir}/gmdrv/gmdrv.exe)
target_compile_definitions(gmdrv PRIVATE GM_DOS_IMAGE_FROM_LIBRARY="${gm_image_from_library}")
target_compile_features(gmdrv PUBLIC cxx_std_20)
set_target_properties(gmdrv PROPERTIES EXPORT_NAME host VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
set_target_properties(gmhostlib PROPERTIES OUTPUT_NAME gmdrv-host)
# A library built under the sanitizers needs their run-time libraries
# wherever it is linked.
if(GMDRV_SANITIZE)
  target_link_options(gmdrv INTERFACE $<INSTALL_INTERFACE:${GM_SANITIZER_FLAGS}>)
  string(REPLACE ";" " " GM_PC_EXTRA_LIBS " ${GM_SANITIZER_FLAGS}")
endif()

install(TARGETS gmdrv EXPORT gmdrvTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS gmhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/dos/gmdrv.exe ${CMAKE_BINARY_DIR}/dos/gmrun/gmrun.exe
  DESTINATION ${CMAKE_INSTALL_DATADIR}/gmdrv)
install(FILES ${CMAKE_SOURCE_DIR}/tools/gmhost/gmhost.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/tools/gmhost/gmhost.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME gmhost)
# What to copy to a real PC (docs/dosbox.md).
install(DIRECTORY ${CMAKE_BINARY_DIR}/dos/pc DESTINATION ${CMAKE_INSTALL_DATADIR}/gmdrv)

# The headers: every host/ header and, followed through their #include
# lines, every header of the tree they reach (read when installing, so the
# list is always the present one).
install(CODE "
  set(GM_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(GM_HEADER_DEST \"\${CMAKE_INSTALL_PREFIX}/${GM_HEADER_DIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_headers.cmake\")")

install(EXPORT gmdrvTargets NAMESPACE gmdrv:: DESTINATION ${GM_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/gmdrvConfig.cmake.in
  ${CMAKE_BINARY_DIR}/gmdrvConfig.cmake INSTALL_DESTINATION ${GM_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/gmdrvConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/gmdrvConfig.cmake ${CMAKE_BINARY_DIR}/gmdrvConfigVersion.cmake
  DESTINATION ${GM_CMAKE_DIR})

# The pkg-config file finds the prefix from where it lies, so that an
# installed tree can be moved.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(GM_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(GM_PC_PREFIX "\${pcfiledir}/${up}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/gmdrv.pc.in ${CMAKE_BINARY_DIR}/gmdrv.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/gmdrv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
