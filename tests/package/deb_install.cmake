# Builds the Debian package of the build tree (cpack -G DEB) and checks what
# it holds (the libraries under their sonames, the public headers only, the
# CMake package, the pkg-config file, and no run path in any binary: they
# lie in the system's own library directories). Then installs it with
# dpkg, builds and runs the outside consumer against the system's copy
# through find_package and through pkg-config (no prefix given: the
# loader's, CMake's and pkg-config's own search finds it), and removes the
# package again. Installing needs root (or sudo without a password); without
# it, or when a package of that name is already installed (not this test's
# to remove), the test says why after the checks of the package and is
# counted as skipped.
# Run with -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DCXX= -DPKG_CONFIG=.
cmake_minimum_required(VERSION 3.16)
find_program(DPKG dpkg)
find_program(DPKG_DEB dpkg-deb)
get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
set(CPACK ${cmake_bin}/cpack)
set(package sm-stub)

macro(skip why)
  message("SKIPPED: ${why}")
  return()
endmacro()

if(NOT DPKG OR NOT DPKG_DEB)
  skip("no dpkg on this system")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs ${WORK_DIR}/*.deb)
if(rc OR NOT debs)
  message(FATAL_ERROR "cpack -G DEB failed: ${rc}\n${out}\n${err}")
endif()
list(GET debs 0 deb)
# What the package holds: the libraries under their sonames, the entry
# header, the CMake package, the pkg-config file; no internal header.
execute_process(COMMAND ${DPKG_DEB} -c ${deb} OUTPUT_VARIABLE contents RESULT_VARIABLE rc)
foreach(want "/libsm_stub_orb\\.so\\.0" "/libsm_stub\\.so\\.0" "/include/sm_stub/sm_stub/sm_stub\\.h"
        "/cmake/sm_stub/sm_stubConfig\\.cmake" "/pkgconfig/sm_stub\\.pc")
  if(NOT contents MATCHES "${want}")
    message(FATAL_ERROR "the package lacks ${want}:\n${contents}")
  endif()
endforeach()
if(contents MATCHES "/orb/giop/|/orb/transport/|/ORB_(Table|Network)\\.h")
  message(FATAL_ERROR "the package holds internal headers:\n${contents}")
endif()

# Installed into /usr, nothing carries a run path.
execute_process(COMMAND ${DPKG_DEB} -x ${deb} ${WORK_DIR}/contents RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "dpkg-deb -x ${deb} failed: ${rc}")
endif()
file(GLOB_RECURSE binaries ${WORK_DIR}/contents/*.so.* ${WORK_DIR}/contents/usr/bin/*)
foreach(b ${binaries})
  if(NOT IS_SYMLINK ${b})
    file(READ_ELF ${b} RPATH rpath RUNPATH runpath CAPTURE_ERROR err)
    if(rpath OR runpath)
      message(FATAL_ERROR "${b} carries a run path in the package: '${rpath}${runpath}'")
    endif()
  endif()
endforeach()

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(sudo)
if(NOT uid STREQUAL "0")
  execute_process(COMMAND sudo -n true RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc)
    skip("not root, and sudo needs a password")
  endif()
  set(sudo sudo -n)
endif()
execute_process(COMMAND ${DPKG} -s ${package} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc)
  skip("a package ${package} is already installed on this system")
endif()

execute_process(COMMAND ${sudo} ${DPKG} -i ${deb} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc)
  execute_process(COMMAND ${sudo} ${DPKG} -r ${package} OUTPUT_QUIET ERROR_QUIET)
  message(FATAL_ERROR "dpkg -i ${deb} failed: ${rc}\n${out}\n${err}")
endif()

# From here on the package is installed: every failure is collected, the
# package removed, and then the test fails.
set(failure "")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/build
                -DCMAKE_CXX_COMPILER=${CXX} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
if(NOT rc)
  execute_process(COMMAND ${WORK_DIR}/build/consumer RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT out MATCHES "consumer: ok")
    set(rc 1)
  endif()
endif()
if(rc)
  string(APPEND failure "the find_package consumer of the installed package failed: ${rc}\n${out}\n${err}\n")
endif()
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs sm_stub OUTPUT_VARIABLE flags
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  execute_process(COMMAND ${CXX} -std=c++17 ${SOURCE_DIR}/consumer/main.cpp -o ${WORK_DIR}/consumer-pc
                  ${flags} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
if(NOT rc)
  execute_process(COMMAND ${WORK_DIR}/consumer-pc RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT out MATCHES "consumer: ok")
    set(rc 1)
  endif()
endif()
if(rc)
  string(APPEND failure "the pkg-config consumer of the installed package failed: ${rc}\n${out}\n${err}\n")
endif()

execute_process(COMMAND ${sudo} ${DPKG} -r ${package} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc)
  string(APPEND failure "dpkg -r ${package} failed: ${rc}\n${out}\n${err}\n")
endif()
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
message("the package ${deb} installed, served both consumers and was removed")
