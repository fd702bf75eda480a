# Compiles every core source as the DOS image does (objects only), so that
# nothing the 16-bit build cannot take creeps into the core.
find_program(CLANGXX clang++ REQUIRED)
set(REALMODE_FLAGS -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -Os -Werror
    -Wall -Wextra -std=c++20 -DGM_DOS_IMAGE -I${CMAKE_SOURCE_DIR})
set(REALMODE_OBJECTS)
foreach(src ${CORE_SOURCES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  set(obj ${CMAKE_BINARY_DIR}/realmode/${rel}.o)
  get_filename_component(objdir ${obj} DIRECTORY)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${objdir}
    COMMAND ${CLANGXX} ${REALMODE_FLAGS} -c ${src} -o ${obj}
    DEPENDS ${src}
    IMPLICIT_DEPENDS CXX ${src}
    COMMENT "16-bit build of ${rel}"
    VERBATIM)
  list(APPEND REALMODE_OBJECTS ${obj})
endforeach()
add_custom_target(realmode_core ALL DEPENDS ${REALMODE_OBJECTS})
