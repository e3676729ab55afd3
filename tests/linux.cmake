# Real-window tests of the Linux program (tests/linux/*_test.py): each module
# starts its own Xvfb and window manager and works in scratch folders of its
# own, so they run in parallel (ctest -j) without a resource lock.
include(${CMAKE_CURRENT_LIST_DIR}/pytest.cmake)

set(DIVIROZOVO_LINUX_TESTS
    geometry_and_first_start
    settings_roundtrip
    settings_errors
    shell_requests
    info_dialog
    resize_and_density
    signals_and_no_display
    window_properties
)

foreach(name IN LISTS DIVIROZOVO_LINUX_TESTS)
    add_test(NAME linux.${name}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/linux/${name}.sh
                     $<TARGET_FILE:DivIrozovo> ${PROJECT_SOURCE_DIR})
    set_tests_properties(linux.${name} PROPERTIES TIMEOUT 120 LABELS linux)
endforeach()

foreach(name keyboard)
    divirozovo_pytest(linux.${name} linux/${name}_test.py
                      TIMEOUT 180 LABELS linux
                      ARGS --program $<TARGET_FILE:DivIrozovo>)
endforeach()
