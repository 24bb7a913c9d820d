# vedanor.exe as it ships: the win32-threads variant of mingw-w64, whose
# static runtime brings in only KERNEL32 and msvcrt. It has no std::thread,
# so the tests are built by windows.cmake's compiler, and this build makes
# the program alone (VEDANOR_TESTS=OFF).
include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
set(CMAKE_C_COMPILER /usr/bin/x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER /usr/bin/x86_64-w64-mingw32-g++-win32)
set(VEDANOR_WIN32_PROGRAM_TOOLCHAIN "")
