# GoogleTest for a cross build, from Debian's source package (googletest):
# Debian ships it built only for the machine's own compiler.
set(VEDANOR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
if(NOT EXISTS ${VEDANOR_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest source in ${VEDANOR_GOOGLETEST_SOURCE}: install the package googletest")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${VEDANOR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(library gtest gtest_main gmock gmock_main)
  # Its code, not ours: our warnings and -Werror are not its to meet.
  get_target_property(options ${library} COMPILE_OPTIONS)
  list(FILTER options EXCLUDE REGEX "^-W")
  set_property(TARGET ${library} PROPERTY COMPILE_OPTIONS ${options} -w)
endforeach()
