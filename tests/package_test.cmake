# The installed package as its users meet it: `cmake --install` into a
# scratch prefix, examples/api built against it through find_package(gmdrv)
# and through pkg-config, its pictures on both back ends, the installed
# gmhost and library finding the DOS image in their prefix (the library falls
# back on no build tree), each installed header compiling on its own, and the prefix
# still usable once moved.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... -DCXX=... -DLIBDIR=... -DDATADIR=... -P package_test.cmake
cmake_policy(VERSION 3.25)

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "package test: ${text}")
endfunction()

# Runs a command; stops the test with its output unless it exits with 0.
# OUT names a variable for its standard error and output.
function(run)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUT;DIR" "COMMAND")
  if(NOT arg_DIR)
    set(arg_DIR ${WORK})
  endif()
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY ${arg_DIR}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(JOIN " " line ${arg_COMMAND})
    fail("${line}\nexited with ${status}:\n${output}")
  endif()
  if(arg_OUT)
    set(${arg_OUT} "${output}" PARENT_SCOPE)
  endif()
endfunction()

# Stops the test unless the two files hold the same bytes.
function(expect_same actual reference)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${actual} ${reference} RESULT_VARIABLE differ)
  if(differ)
    fail("${actual} differs from ${reference}")
  endif()
endfunction()

# Stops the test unless the file is a PNG of the whole screen.
function(expect_screen_png file)
  file(READ ${file} head LIMIT 24 HEX)
  # The signature, the IHDR chunk of 13 bytes, width 720, height 696.
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d49484452000002d0000002b8$")
    fail("${file} is not a PNG of 720 x 696 pixels (it starts ${head})")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(prefix ${WORK}/prefix)
set(example ${SOURCE_DIR}/examples/api)
set(reference ${example}/draw.pbm)
set(gmhost_run run ${example}/draw.calls)
set(no_variable ${CMAKE_COMMAND} -E env --unset=GMDRV_DOS_IMAGE)

run(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file bin/gmhost ${DATADIR}/gmdrv/gmdrv.exe include/gmdrv/host.h include/gmdrv/runner.h
             include/gmdrv/host/host.h ${LIBDIR}/libgmdrv.so
             ${LIBDIR}/cmake/gmdrv/gmdrvConfig.cmake ${LIBDIR}/pkgconfig/gmdrv.pc)
  if(NOT EXISTS ${prefix}/${file})
    fail("cmake --install did not install ${file}")
  endif()
endforeach()
# What to copy to a real PC: gmrun, the image, the examples, the batch file
# that plays them and a dosbox.conf.
foreach(file GMRUN.EXE GMDRV.EXE EXAMPLES.BAT TOUR.CAL dosbox.conf)
  if(NOT EXISTS ${prefix}/${DATADIR}/gmdrv/pc/${file})
    fail("cmake --install did not install ${DATADIR}/gmdrv/pc/${file}")
  endif()
endforeach()
expect_same(${prefix}/${DATADIR}/gmdrv/pc/GMDRV.EXE ${prefix}/${DATADIR}/gmdrv/gmdrv.exe)
# The man page and the bash completion, in the places man and bash-completion
# look.
file(READ ${prefix}/${MANDIR}/man1/gmhost.1 manual LIMIT 20)
if(NOT manual MATCHES "^\\.TH GMHOST 1")
  fail("no man page of gmhost at ${MANDIR}/man1/gmhost.1")
endif()
run(COMMAND bash -c "source ${prefix}/${DATADIR}/bash-completion/completions/gmhost && complete -p gmhost" OUT completion)
if(NOT completion MATCHES "-F _gmhost gmhost")
  fail("the installed completion does not complete gmhost: ${completion}")
endif()
expect_same(${prefix}/${DATADIR}/gmdrv/pc/GMRUN.EXE ${prefix}/${DATADIR}/gmdrv/gmrun.exe)

# The installed gmhost draws the script with the image beside it, and its
# picture is the reference.
run(COMMAND ${no_variable} ${prefix}/bin/gmhost ${gmhost_run} --backend dos --pbm ${WORK}/gmhost.pbm --png ${WORK}/gmhost.png)
expect_same(${WORK}/gmhost.pbm ${reference})
expect_screen_png(${WORK}/gmhost.png)

# find_package(gmdrv) and gmdrv::host.
run(COMMAND ${CMAKE_COMMAND} -S ${example} -B ${WORK}/api -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX})
run(COMMAND ${CMAKE_COMMAND} --build ${WORK}/api)
run(COMMAND ${WORK}/api/draw ${WORK}/cmake-native.png native)
expect_same(${WORK}/cmake-native.png ${WORK}/gmhost.png)

# pkg-config, with our warnings as errors: the installed headers are not
# system headers here.
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run(COMMAND pkg-config --cflags gmdrv OUT cflags)
run(COMMAND pkg-config --libs gmdrv OUT libs)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
# The standard comes from pkg-config's Cflags, not from us.
if(NOT cflags MATCHES "-std=c\\+\\+20")
  fail("pkg-config --cflags gmdrv does not ask for C++20: ${cflags}")
endif()
set(strict -Wall -Wextra -Werror)
run(COMMAND ${CXX} ${strict} ${example}/draw.cpp ${cflags} ${libs} -o ${WORK}/draw-pc)
# An older standard is told which one the headers need.
file(WRITE ${WORK}/old.cpp "#include <gmdrv/host.h>\n")
execute_process(COMMAND ${CXX} ${cflags} -std=c++17 -fsyntax-only ${WORK}/old.cpp
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "gmdrv's headers need C\\+\\+20")
  fail("<gmdrv/host.h> under -std=c++17 should say that it needs C++20 (exit ${status}): ${error}")
endif()
run(COMMAND ${no_variable} ${WORK}/draw-pc ${WORK}/pc-dos.png dos)
expect_same(${WORK}/pc-dos.png ${WORK}/gmhost.png)

# Every installed header compiles alone: it includes what it needs.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include/gmdrv ${prefix}/include/gmdrv/*.h)
foreach(header IN LISTS headers)
  file(WRITE ${WORK}/header.cpp "#include \"${header}\"\n")
  run(COMMAND ${CXX} ${strict} -fsyntax-only ${cflags} ${WORK}/header.cpp)
endforeach()

# The prefix moved elsewhere: pkg-config follows it, and gmhost looks for the
# image beside itself first, then in ../share/gmdrv, before the build tree.
set(moved ${WORK}/moved)
file(RENAME ${prefix} ${moved})
set(ENV{PKG_CONFIG_PATH} ${moved}/${LIBDIR}/pkgconfig)
run(COMMAND pkg-config --variable=includedir gmdrv OUT includedir)
string(STRIP "${includedir}" includedir)
if(NOT EXISTS ${includedir}/host/host.h)
  fail("the moved pkg-config file gives includedir ${includedir}, without host/host.h")
endif()
# The example, its library taken from the moved prefix, finds the image
# there, or takes the image it is given before GMDRV_DOS_IMAGE's.
set(moved_library ${CMAKE_COMMAND} -E env --unset=GMDRV_DOS_IMAGE LD_LIBRARY_PATH=${moved}/${LIBDIR})
run(COMMAND ${moved_library} ${WORK}/api/draw ${WORK}/moved-dos.png dos)
expect_same(${WORK}/moved-dos.png ${WORK}/gmhost.png)
run(COMMAND ${CMAKE_COMMAND} -E env GMDRV_DOS_IMAGE=${WORK}/absent.exe LD_LIBRARY_PATH=${moved}/${LIBDIR}
            ${WORK}/api/draw ${WORK}/named-dos.png dos ${moved}/${DATADIR}/gmdrv/gmdrv.exe)
expect_same(${WORK}/named-dos.png ${WORK}/gmhost.png)
file(WRITE ${moved}/${DATADIR}/gmdrv/gmdrv.exe "not an image")
execute_process(COMMAND ${moved_library} ${WORK}/api/draw ${WORK}/spoilt.png dos
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "${moved}/${DATADIR}/gmdrv/gmdrv.exe is too short")
  fail("the example did not take the image of its library's moved prefix (exit ${status}): ${error}")
endif()
file(REMOVE ${moved}/${DATADIR}/gmdrv/gmdrv.exe)
execute_process(COMMAND ${moved_library} ${WORK}/api/draw ${WORK}/none.png dos
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
# The image gone from the prefix, the library falls back on no build tree.
if(status EQUAL 0 OR NOT error MATCHES "${moved}/${DATADIR}/gmdrv/gmdrv.exe" OR error MATCHES "make|${BUILD_DIR}/dos/")
  fail("without its image the example should name where it looked, no build tree, and not ask for make "
       "(exit ${status}): ${error}")
endif()

foreach(place ${DATADIR}/gmdrv bin)
  file(WRITE ${moved}/${place}/gmdrv.exe "not an image")
  execute_process(COMMAND ${no_variable} ${moved}/bin/gmhost ${gmhost_run} --backend dos
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
  if(status EQUAL 0 OR NOT error MATCHES "${moved}/${place}/gmdrv.exe is too short")
    fail("the moved gmhost did not take the image in ${place} (exit ${status}): ${error}")
  endif()
endforeach()

# The tools alone: -DBUILD_TESTING=OFF configures and builds gmhost, the
# library and the DOS image with GoogleTest and Google Benchmark out of
# reach, and makes none of the test programs.
set(tools ${WORK}/tools)
run(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${tools} -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CXX}
            -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
run(COMMAND ${CMAKE_COMMAND} --build ${tools} -j 4)
foreach(file tools/gmhost/gmhost dos/gmdrv.exe libgmdrv-host.a)
  if(NOT EXISTS ${tools}/${file})
    fail("the build without tests did not make ${file}")
  endif()
endforeach()
foreach(file tests/gmtests bench/gmbench fuzz/gmfuzz)
  if(EXISTS ${tools}/${file})
    fail("the build without tests made ${file}")
  endif()
endforeach()
foreach(backend native dos)
  run(COMMAND ${no_variable} ${tools}/tools/gmhost/gmhost ${gmhost_run} --backend ${backend}
              --pbm ${WORK}/tools-${backend}.pbm)
  expect_same(${WORK}/tools-${backend}.pbm ${reference})
endforeach()
# That gmhost installed, its build tree gone and the image taken away: it
# names where it looked, no build tree, and does not ask for make.
run(COMMAND ${CMAKE_COMMAND} --install ${tools} --prefix ${WORK}/tools-prefix)
file(REMOVE_RECURSE ${tools})
file(REMOVE ${WORK}/tools-prefix/${DATADIR}/gmdrv/gmdrv.exe)
execute_process(COMMAND ${no_variable} ${WORK}/tools-prefix/bin/gmhost ${gmhost_run} --backend dos
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "tools-prefix/${DATADIR}/gmdrv/gmdrv.exe" OR error MATCHES "make|${tools}/"
   OR NOT error MATCHES "install gmdrv again")
  fail("the installed gmhost without its image and build tree (exit ${status}): ${error}")
endif()

file(REMOVE_RECURSE ${WORK})
