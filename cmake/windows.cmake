# The Windows edition: mingw-w64, tests run under Wine in a prefix of the
# build tree's own. Each compiler is named by its full path, never by the
# machine's x86_64-w64-mingw32-g++ alternative, which installing either
# variant may switch. This build's compiler is the posix-threads variant, for
# the tests' std::thread; vedanor.exe itself comes from a build of its own
# with the win32-threads variant (windows-program.cmake), which links no
# threading library and so imports no thread-control or system-time calls.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER /usr/bin/x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One .exe that needs no DLL of the compiler's beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(VEDANOR_BACKEND win32 CACHE STRING "")
set(CMAKE_CROSSCOMPILING_EMULATOR sh;${CMAKE_CURRENT_LIST_DIR}/wine_run.sh CACHE STRING "")
set(VEDANOR_WIN32_PROGRAM_TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/windows-program.cmake)
