# Installs the build tree into a fresh prefix, then configures, builds and
# runs the outside consumer against it, through find_package and through
# pkg-config, each also in a session with the emulator when one is given.
# Run with -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DCXX= -DPKG_CONFIG= [-DEMULATOR=].
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/build
                -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "configuring the consumer failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "building the consumer failed: ${rc}")
endif()
execute_process(COMMAND ${WORK_DIR}/build/consumer RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "the consumer failed: ${rc}")
endif()
# With the emulator built (-DEMULATOR=): a real session through the package.
if(EMULATOR)
  execute_process(COMMAND bash ${SOURCE_DIR}/with_emulator.sh ${EMULATOR} ${WORK_DIR}/build/consumer
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(rc OR NOT out MATCHES "consumer: ok \\(emulator session\\)")
    message(FATAL_ERROR "the consumer's session with the emulator failed: ${rc} ${out}")
  endif()
endif()

# The same consumer without CMake: compiled and linked with nothing but what
# `pkg-config --cflags --libs sm_stub` says, against the installed prefix and
# against a copy of it moved elsewhere (the .pc finds the tree from its own
# place). Needs -DCXX= (the compiler) and -DPKG_CONFIG= (the pkg-config).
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
  if(rc OR NOT libdir STREQUAL real_pc_dir OR NOT EXISTS ${libdir}/libsm_orb.so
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
  execute_process(COMMAND ${out_dir}/consumer RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(rc OR NOT out MATCHES "consumer: ok")
    message(FATAL_ERROR "the consumer built with pkg-config failed: ${rc} ${out}")
  endif()
  if(EMULATOR)
    execute_process(COMMAND bash ${SOURCE_DIR}/with_emulator.sh ${EMULATOR} ${out_dir}/consumer
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out)
    if(rc OR NOT out MATCHES "consumer: ok \\(emulator session\\)")
      message(FATAL_ERROR "the pkg-config consumer's session with the emulator failed: ${rc} ${out}")
    endif()
  endif()
endfunction()

if(NOT CXX OR NOT PKG_CONFIG)
  message(FATAL_ERROR "the pkg-config variant needs -DCXX= and -DPKG_CONFIG=")
endif()
consume_with_pkg_config(${WORK_DIR}/prefix ${WORK_DIR}/pkgconfig)
file(COPY ${WORK_DIR}/prefix/ DESTINATION ${WORK_DIR}/moved)
consume_with_pkg_config(${WORK_DIR}/moved ${WORK_DIR}/pkgconfig-moved)
