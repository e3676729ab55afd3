# Cross-compiles for Windows with mingw-w64. The architecture is the cache
# variable DIVIROZOVO_MINGW_ARCH (the presets set it): i686 for the release
# executable, x86_64 for the build whose tests run under Wine.
if(NOT DIVIROZOVO_MINGW_ARCH MATCHES "^(i686|x86_64)$")
    message(FATAL_ERROR "DIVIROZOVO_MINGW_ARCH must be i686 or x86_64, not '${DIVIROZOVO_MINGW_ARCH}'")
endif()
# The compilers' thread model, DIVIROZOVO_MINGW_THREADS: posix (the default)
# carries the thread support GoogleTest needs (std::mutex), through
# winpthread, which calls functions Windows XP lacks (GetTickCount64); win32
# links no thread library, so the release presets, which build no tests,
# take it and run on every Windows from XP on.
if(NOT DEFINED DIVIROZOVO_MINGW_THREADS)
    set(DIVIROZOVO_MINGW_THREADS posix)
endif()
if(NOT DIVIROZOVO_MINGW_THREADS MATCHES "^(posix|win32)$")
    message(FATAL_ERROR "DIVIROZOVO_MINGW_THREADS must be posix or win32, not '${DIVIROZOVO_MINGW_THREADS}'")
endif()
# CMake's compiler checks read this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DIVIROZOVO_MINGW_ARCH DIVIROZOVO_MINGW_THREADS)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${DIVIROZOVO_MINGW_ARCH})
set(triplet ${DIVIROZOVO_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${triplet}-gcc-${DIVIROZOVO_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${triplet}-g++-${DIVIROZOVO_MINGW_THREADS})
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
