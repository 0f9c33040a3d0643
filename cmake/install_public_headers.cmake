# Installs the public headers: the entry headers and every project header
# they include, found by the preprocessor (-MM leaves out system headers, so
# ACE's are passed as system include directories), each under its path in
# the source tree. Included from the install script with SM_CXX,
# SM_SOURCE_DIR, SM_ENTRY_HEADERS, SM_SYSTEM_INCLUDES and SM_INCLUDE_DEST set.
set(sys_flags)
foreach(d ${SM_SYSTEM_INCLUDES})
  list(APPEND sys_flags -isystem ${d})
endforeach()
set(headers)
foreach(entry ${SM_ENTRY_HEADERS})
  execute_process(COMMAND ${SM_CXX} -std=c++17 -MM -I. ${sys_flags} -x c++ ${entry}
                  WORKING_DIRECTORY ${SM_SOURCE_DIR}
                  OUTPUT_VARIABLE deps ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "listing the headers that ${entry} includes failed:\n${err}")
  endif()
  string(REGEX REPLACE "\\\\\n" " " deps "${deps}")
  string(REGEX REPLACE "^[^:]*:" "" deps "${deps}")
  separate_arguments(deps UNIX_COMMAND "${deps}")
  foreach(h ${deps})
    string(REGEX REPLACE "^\\./" "" h "${h}")
    if(NOT IS_ABSOLUTE "${h}" AND h MATCHES "^(orb|siblings|sm_stub)/")
      list(APPEND headers ${h})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES headers)
list(SORT headers)
foreach(h ${headers})
  get_filename_component(dir ${h} DIRECTORY)
  file(INSTALL DESTINATION "${SM_INCLUDE_DEST}/${dir}" TYPE FILE FILES "${SM_SOURCE_DIR}/${h}")
endforeach()
