# vedanor.exe built by the win32-threads compiler in a build of its own
# (program/ in this build tree), then copied to app/vedanor.exe, where the
# tests, the packages and tools/run.sh find it. The target vedanor builds it.
include(ExternalProject)
set(program_dir ${PROJECT_BINARY_DIR}/program)
ExternalProject_Add(vedanor_win32
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${program_dir}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${VEDANOR_WIN32_PROGRAM_TOOLCHAIN} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
             -DVEDANOR_BACKEND=win32 -DVEDANOR_WERROR=${VEDANOR_WERROR} -DVEDANOR_TESTS=OFF
             -DVEDANOR_STARTUP_PROBE=${VEDANOR_STARTUP_PROBE}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${program_dir}/app/vedanor.exe ${program_dir}/app/vedanor.ico
  EXCLUDE_FROM_ALL ON)
set(VEDANOR_EXE ${CMAKE_CURRENT_BINARY_DIR}/vedanor.exe)
add_custom_command(OUTPUT ${VEDANOR_EXE}
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different ${program_dir}/app/vedanor.exe ${VEDANOR_EXE}
                   DEPENDS vedanor_win32 ${program_dir}/app/vedanor.exe VERBATIM)
add_custom_target(vedanor ALL DEPENDS ${VEDANOR_EXE})
set(VEDANOR_EXE ${VEDANOR_EXE} PARENT_SCOPE)
