# Part of the install (CMakeLists.txt's install(CODE)): when the library
# directory of the prefix being installed into is one of the system's own
# (the compiler's and the platform's implicit link directories, such as
# /usr/lib or /usr/lib/x86_64-linux-gnu), the installed libraries and tools
# lose their $ORIGIN run path: the loader finds them there, and a Debian
# package carries none.
# Needs SM_LIBDIR (CMAKE_INSTALL_LIBDIR as configured), SM_SYSTEM_LIBDIRS and
# SM_RPATH_FILES (paths under the prefix, or absolute).
set(libdir "${SM_LIBDIR}")
if(NOT IS_ABSOLUTE "${libdir}")
  set(libdir "${CMAKE_INSTALL_PREFIX}/${libdir}")
endif()
get_filename_component(libdir "${libdir}" ABSOLUTE)
get_filename_component(real_libdir "${libdir}" REALPATH)

set(system FALSE)
foreach(d ${SM_SYSTEM_LIBDIRS})
  get_filename_component(d_abs "${d}" ABSOLUTE)
  get_filename_component(d_real "${d}" REALPATH)
  if(libdir STREQUAL d_abs OR real_libdir STREQUAL d_real)
    set(system TRUE)
  endif()
endforeach()

if(system)
  foreach(f ${SM_RPATH_FILES})
    if(NOT IS_ABSOLUTE "${f}")
      set(f "${CMAKE_INSTALL_PREFIX}/${f}")
    endif()
    set(f "$ENV{DESTDIR}${f}")
    if(EXISTS "${f}")
      file(RPATH_REMOVE FILE "${f}")
      message(STATUS "No run path (a system library directory): ${f}")
    endif()
  endforeach()
endif()
