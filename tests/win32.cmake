# Tests of the Windows build: the release executable's shape, and (where Wine
# can run the x86_64 build) the real program driven under Xvfb and openbox.

# Tools of the Wine tests: a stand-in for the PDF reader and mail program, and
# a probe that reads the program's windows from outside.
add_executable(divirozovo_recorder WIN32 wine/recorder.cpp)
add_executable(divirozovo_probe wine/probe.cpp)
foreach(tool recorder probe)
    set_target_properties(divirozovo_${tool} PROPERTIES OUTPUT_NAME ${tool}
                          RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/wine")
    target_link_libraries(divirozovo_${tool} PRIVATE divirozovo_warnings)
endforeach()
target_link_libraries(divirozovo_probe PRIVATE gdi32 user32)

find_program(DIVIROZOVO_BASH bash REQUIRED)

# The executable's format, subsystem, imports, manifest and string table.
add_test(NAME windows.executable
         COMMAND "${DIVIROZOVO_BASH}" "${CMAKE_CURRENT_SOURCE_DIR}/wine/check-executable.sh"
                 "$<TARGET_FILE:DivIrozovo>" "${CMAKE_SYSTEM_PROCESSOR}"
                 "${PROJECT_SOURCE_DIR}/resources")

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
endif()

# The Wine session that the test programs share, in the prefix that
# wine/wine-run.sh runs them in: started before the first, ended after the last.
set(session "${CMAKE_BINARY_DIR}/wine-prefix")
add_test(NAME wine.session.start
         COMMAND "${DIVIROZOVO_BASH}" "${CMAKE_CURRENT_SOURCE_DIR}/wine/session.sh" start "${session}")
add_test(NAME wine.session.stop
         COMMAND "${DIVIROZOVO_BASH}" "${CMAKE_CURRENT_SOURCE_DIR}/wine/session.sh" stop "${session}")
set_tests_properties(wine.session.start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 300)
set_tests_properties(wine.session.stop PROPERTIES FIXTURES_CLEANUP wine_session)

# The profile functions through the program's TIniFile, over the settings
# file cases of the Linux store.
add_executable(win32_store_tests wine/win32_store_test.cpp unit/tsv.cpp)
target_link_libraries(win32_store_tests PRIVATE vcl)
target_include_directories(win32_store_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/unit")
target_compile_definitions(win32_store_tests
    PRIVATE DIVIROZOVO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/unit/data")
# The cases are named by their table row; the row's cells stay out of the name.
divirozovo_gtest(win32_store_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)

# The text of a failed Windows call, from the backend's own code.
add_executable(win32_error_text_tests wine/win32_error_text_test.cpp)
target_link_libraries(win32_error_text_tests PRIVATE vcl vcl_rules)
target_include_directories(win32_error_text_tests PRIVATE "${PROJECT_SOURCE_DIR}/vcl/win32")
divirozovo_gtest(win32_error_text_tests DISCOVERY_MODE PRE_TEST)

set(runs "${CMAKE_CURRENT_BINARY_DIR}/wine-runs")
add_test(NAME wine.prefix
         COMMAND "${DIVIROZOVO_BASH}" "${CMAKE_CURRENT_SOURCE_DIR}/wine/prepare-prefix.sh"
                 "${runs}/template" "$<TARGET_FILE:divirozovo_recorder>")
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)

# The real program under Wine: each case CASE of a module
# tests/wine/NAME_test.py is the CTest test wine.NAME.CASE, with a display, a
# prefix copy and a Wine server of its own.
include(${CMAKE_CURRENT_LIST_DIR}/pytest.cmake)
divirozovo_pytest_cases(wine wine LABELS wine
    ARGS --program $<TARGET_FILE:DivIrozovo> --wine-probe $<TARGET_FILE:divirozovo_probe>
         --wine-template "${runs}/template")
set_tests_properties(${divirozovo_pytest_cases_made} PROPERTIES FIXTURES_REQUIRED wine_prefix)
