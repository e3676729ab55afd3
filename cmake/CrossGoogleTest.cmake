# GoogleTest built from the sources of Debian's googletest package, for builds
# (such as the mingw-w64 cross builds) that have no installed GoogleTest.
set(DIVIROZOVO_GOOGLETEST_SOURCES "/usr/src/googletest" CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
# Its own project defines GTest::gtest and GTest::gtest_main.
add_subdirectory("${DIVIROZOVO_GOOGLETEST_SOURCES}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
