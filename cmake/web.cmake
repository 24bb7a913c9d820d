# The web edition: Debian's emscripten; tests run under node.
set(CMAKE_CROSSCOMPILING_EMULATOR sh;${CMAKE_CURRENT_LIST_DIR}/node_run.sh CACHE STRING "")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(VEDANOR_BACKEND web CACHE STRING "")
# Emscripten's linker runs its JS optimiser with the node on the PATH, which
# finds Debian's acorn only through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER env;NODE_PATH=/usr/share/nodejs CACHE STRING "")
