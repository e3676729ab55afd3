# Cross-compiles for Windows with mingw-w64. The architecture is the cache
# variable DIVIROZOVO_MINGW_ARCH (the presets set it): i686 for the release
# executable, x86_64 for the build whose tests run under Wine.
if(NOT DIVIROZOVO_MINGW_ARCH MATCHES "^(i686|x86_64)$")
    message(FATAL_ERROR "DIVIROZOVO_MINGW_ARCH must be i686 or x86_64, not '${DIVIROZOVO_MINGW_ARCH}'")
endif()
# CMake's compiler checks read this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DIVIROZOVO_MINGW_ARCH)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${DIVIROZOVO_MINGW_ARCH})
set(triplet ${DIVIROZOVO_MINGW_ARCH}-w64-mingw32)

# The -posix compilers carry the thread support GoogleTest needs (std::mutex).
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

# Every executable carries its C++ runtime: it runs with the system's DLLs alone.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The x86_64 build's test executables run through Wine, in a prefix of the
# build tree's own; the i686 build's only compile, as nothing here runs them.
if(DIVIROZOVO_MINGW_ARCH STREQUAL "x86_64")
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tests/wine/wine-run.sh")
endif()
