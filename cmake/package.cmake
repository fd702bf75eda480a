# What `cmake --install` puts in the prefix: gmhost, the DOS image, the host
# library with the headers its own headers reach, a CMake package (gmdrv::host)
# and a pkg-config file (gmdrv). The layout under PREFIX:
#   bin/gmhost                    share/gmdrv/gmdrv.exe (found from bin/gmhost)
#   include/gmdrv/host/*.h, sim/*.h, ...
#   lib/libgmdrv-host.a, libgmdrv-core.a, libgmdrv-sim.a
#   lib/cmake/gmdrv/              lib/pkgconfig/gmdrv.pc
include(CMakePackageConfigHelpers)

set(GM_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/gmdrv)
set(GM_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/gmdrv)

# The three libraries as the package names them: gmdrv::host, which brings
# gmdrv::core (the driver built natively) and gmdrv::sim (the simulated PC).
foreach(lib host core sim)
  set(target gm${lib})
  if(lib STREQUAL "host")
    set(target gmhostlib)
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME gmdrv-${lib} EXPORT_NAME ${lib})
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${GM_HEADER_DIR}>)
endforeach()
target_compile_features(gmhostlib PUBLIC cxx_std_20)
# Libraries built under the sanitizers need their run-time libraries wherever
# they are linked.
if(GMDRV_SANITIZE)
  target_link_options(gmsim INTERFACE $<INSTALL_INTERFACE:${GM_SANITIZER_FLAGS}>)
  string(REPLACE ";" " " GM_PC_EXTRA_LIBS " ${GM_SANITIZER_FLAGS}")
endif()

install(TARGETS gmhostlib gmcore gmsim EXPORT gmdrvTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS gmhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/dos/gmdrv.exe DESTINATION ${CMAKE_INSTALL_DATADIR}/gmdrv)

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
