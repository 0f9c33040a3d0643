# Installs the build tree into a fresh prefix, checks the installed tree (no
# absolute path in the exported CMake files, only $ORIGIN-relative run paths
# in the installed binaries, none of the runtime's internal headers, no
# internal class among the libraries' exported symbols), then configures,
# builds and runs the outside consumer against it, through find_package and
# through pkg-config, from the prefix and from a moved copy of it, each also
# in a session with the emulator when one is given, and runs the installed
# smctl. Nothing runs with LD_LIBRARY_PATH: the prefix lies outside the
# loader's directories, and the installed libraries find each other (and
# smctl finds them) through their run paths.
# Run with -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DCXX= -DPKG_CONFIG= -DNM= [-DEMULATOR=].
cmake_minimum_required(VERSION 3.16)
if(NOT CXX OR NOT PKG_CONFIG OR NOT NM)
  message(FATAL_ERROR "the package test needs -DCXX=, -DPKG_CONFIG= and -DNM=")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

# ---- the installed tree ----
function(check_installed_tree prefix)
  file(GLOB_RECURSE cmake_files ${prefix}/*/cmake/sm_stub/*.cmake)
  if(NOT cmake_files)
    message(FATAL_ERROR "no exported CMake files under ${prefix}")
  endif()
  foreach(f ${cmake_files})
    file(STRINGS ${f} lines)
    foreach(line ${lines})
      # An absolute path: a quoted, spaced or parenthesised word that starts
      # with a slash (the files locate the tree from ${_IMPORT_PREFIX}).
      if(NOT line MATCHES "^[ \t]*#" AND line MATCHES "(^|[\" (;])/[A-Za-z0-9_.]")
        message(FATAL_ERROR "absolute path in ${f}:\n${line}")
      endif()
    endforeach()
  endforeach()
  # Every installed library and tool finds what it needs relative to its
  # own place: a run path of $ORIGIN entries only (no path of this build or
  # of the prefix as installed).
  file(GLOB_RECURSE binaries ${prefix}/*.so ${prefix}/*.so.* ${prefix}/bin/*)
  foreach(b ${binaries})
    if(IS_SYMLINK ${b})
      continue()
    endif()
    file(READ_ELF ${b} RPATH rpath RUNPATH runpath CAPTURE_ERROR err)
    if(err)
      continue()  # not an ELF file (a script)
    endif()
    set(paths "${rpath}:${runpath}")
    string(REPLACE ":" ";" paths "${paths}")
    list(REMOVE_ITEM paths "")
    if(NOT paths AND b MATCHES "/libsm_stub[a-z_]*\\.so\\.0\\.|/bin/smctl$")
      message(FATAL_ERROR "${b} carries no run path: moved or outside the loader's directories, "
                          "it would not find the libraries it needs")
    endif()
    foreach(p ${paths})
      if(NOT p MATCHES "^\\$ORIGIN(/|$)")
        message(FATAL_ERROR "${b} carries a run path that is not relative to itself: '${p}'")
      endif()
    endforeach()
  endforeach()
  foreach(lib sm_stub sm_stub_smcommon sm_stub_common sm_stub_orb)
    file(GLOB found ${prefix}/*/lib${lib}.so.0)
    if(NOT found)
      message(FATAL_ERROR "lib${lib}.so.0 is not installed under ${prefix}")
    endif()
  endforeach()
  # Only the public API is exported (symbols are hidden by default): none of
  # the runtime's own classes (GIOP, transport, connection cache, ORB table,
  # clock, network seam)
  # may be among a library's dynamic symbols. The asynchronous forms, their
  # handlers and the POA are libsm_stub_ami's alone (the sibling's
  # sendc_logout too): a client that makes no asynchronous call links none
  # of them.
  foreach(lib sm_stub sm_stub_smcommon sm_stub_common sm_stub_orb sm_stub_ami)
    file(GLOB found ${prefix}/*/lib${lib}.so.0)
    execute_process(COMMAND ${NM} -D -C --defined-only ${found} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
    if(rc OR NOT symbols)
      message(FATAL_ERROR "${NM} -D ${found} failed: ${rc} ${err}")
    endif()
    string(REGEX MATCHALL "[^\n]*(TAO_GIOP_|GIOP_Channel|Channel_Cache|Reply_Table|Spin_Wait|Connect_Abort|(TCP|TLS)_(Transport|Connector)|TAO_(TCP|SSL|TLS)_Transport|TAO_SSL_Context|Byte_Transport|Byte_Connector|TAO_Clock|TAO_ORB_Table|TAO_ORB_Network|Retry_Policy)[^\n]*"
           internal "${symbols}")
    if(internal)
      list(LENGTH internal n)
      list(GET internal 0 first)
      message(FATAL_ERROR "lib${lib}.so.0 exports ${n} internal symbols, such as:\n${first}")
    endif()
    string(REGEX MATCHALL "[^\n]*(::sendc_|_async\\(|AMI_[A-Za-z]*Handler|POA_)[^\n]*" ami "${symbols}")
    if(lib STREQUAL "sm_stub_ami")
      if(NOT symbols MATCHES "Norvsm::SessionCommon::sendc_logout" OR
         NOT symbols MATCHES "Norvsm::ProductSessionManager::login_async")
        message(FATAL_ERROR "lib${lib}.so.0 lacks the session managers' asynchronous forms")
      endif()
    elseif(ami)
      list(GET ami 0 first)
      message(FATAL_ERROR "lib${lib}.so.0 defines asynchronous calls, such as:\n${first}")
    endif()
  endforeach()
  file(GLOB_RECURSE headers RELATIVE ${prefix}/include/sm_stub ${prefix}/include/sm_stub/*)
  if(NOT "sm_stub/sm_stub.h" IN_LIST headers)
    message(FATAL_ERROR "sm_stub/sm_stub.h is not installed under ${prefix}/include/sm_stub")
  endif()
  foreach(h ${headers})
    if(h MATCHES "^orb/(giop|transport)/|/ORB_(Table|Network)\\.h$|\\.cpp$")
      message(FATAL_ERROR "an internal file is installed: include/sm_stub/${h}")
    endif()
  endforeach()
endfunction()
check_installed_tree(${WORK_DIR}/prefix)

# Programs run as from a shell that knows nothing of the prefix.
set(clean_env ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH)

# ---- the consumer through find_package ----
# Runs a consumer built against an installed tree.
function(run_consumer exe)
  execute_process(COMMAND ${clean_env} ${exe}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc OR NOT out MATCHES "consumer: ok")
    message(FATAL_ERROR "the consumer ${exe} failed: ${rc} ${out} ${err}")
  endif()
  if(EMULATOR)
    execute_process(COMMAND ${clean_env} bash ${SOURCE_DIR}/with_emulator.sh ${EMULATOR} ${exe}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(rc OR NOT out MATCHES "consumer: ok \\(emulator session\\)")
      message(FATAL_ERROR "the consumer ${exe}'s session with the emulator failed: ${rc} ${out} ${err}")
    endif()
  endif()
endfunction()

function(consume_with_find_package prefix out_dir)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${out_dir}
                  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "configuring the consumer against ${prefix} failed: ${rc}\n${out}\n${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${out_dir}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "building the consumer against ${prefix} failed: ${rc}\n${out}\n${err}")
  endif()
  run_consumer(${out_dir}/consumer)
endfunction()

# The installed smctl, which links the libraries as any client does.
function(run_installed_smctl prefix)
  if(NOT EXISTS ${prefix}/bin/smctl)
    return()  # built without the tools
  endif()
  execute_process(COMMAND ${clean_env} ${prefix}/bin/smctl --version
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc OR NOT out MATCHES "^smctl ")
    message(FATAL_ERROR "the installed ${prefix}/bin/smctl does not run: ${rc} ${out} ${err}")
  endif()
endfunction()

# The same consumer without CMake: compiled and linked with nothing but what
# `pkg-config --cflags --libs sm_stub` says, against the installed prefix and
# against a copy of it moved elsewhere (the .pc finds the tree from its own
# place), with a run path to the library directory pkg-config names, as a
# program built so for a prefix outside the loader's directories needs (the
# libraries it does not link directly are found from there).
# Needs -DCXX= (the compiler) and -DPKG_CONFIG= (the pkg-config).
function(consume_with_pkg_config prefix out_dir)
  file(GLOB_RECURSE pc_files ${prefix}/*/sm_stub.pc)
  list(LENGTH pc_files n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one installed sm_stub.pc under ${prefix}, found: ${pc_files}")
  endif()
  get_filename_component(pc_dir ${pc_files} DIRECTORY)
  set(pkg ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${PKG_CONFIG})
  execute_process(COMMAND ${pkg} --cflags --libs sm_stub OUTPUT_VARIABLE flags
                  ERROR_VARIABLE err RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc)
    message(FATAL_ERROR "pkg-config --cflags --libs sm_stub failed: ${rc} ${err}")
  endif()
  execute_process(COMMAND ${pkg} --variable=libdir sm_stub OUTPUT_VARIABLE libdir
                  RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${pkg} --variable=includedir sm_stub OUTPUT_VARIABLE includedir
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The paths must lead into this very tree, not to another installed copy.
  get_filename_component(libdir ${libdir} REALPATH)
  get_filename_component(real_pc_dir ${pc_dir}/.. REALPATH)
  if(rc OR NOT libdir STREQUAL real_pc_dir OR NOT EXISTS ${libdir}/libsm_stub_orb.so
     OR NOT EXISTS ${includedir}/sm_stub/sm_stub/sm_stub.h)
    message(FATAL_ERROR "sm_stub.pc points elsewhere: libdir '${libdir}', includedir "
                        "'${includedir}' (installed in ${prefix})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  file(MAKE_DIRECTORY ${out_dir})
  execute_process(COMMAND ${CXX} -std=c++17 ${SOURCE_DIR}/consumer/main.cpp -o ${out_dir}/consumer
                  ${flags} -Wl,-rpath,${libdir} RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "building the consumer with pkg-config's flags failed: ${rc}\n"
                        "flags: ${flags}")
  endif()
  run_consumer(${out_dir}/consumer)
endfunction()

consume_with_find_package(${WORK_DIR}/prefix ${WORK_DIR}/build)
consume_with_pkg_config(${WORK_DIR}/prefix ${WORK_DIR}/pkgconfig)
run_installed_smctl(${WORK_DIR}/prefix)
# The tree moved elsewhere still works, found from its new place.
file(COPY ${WORK_DIR}/prefix/ DESTINATION ${WORK_DIR}/moved)
file(REMOVE_RECURSE ${WORK_DIR}/prefix)
check_installed_tree(${WORK_DIR}/moved)
consume_with_find_package(${WORK_DIR}/moved ${WORK_DIR}/build-moved)
consume_with_pkg_config(${WORK_DIR}/moved ${WORK_DIR}/pkgconfig-moved)
run_installed_smctl(${WORK_DIR}/moved)
