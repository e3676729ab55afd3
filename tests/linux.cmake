# Real-window tests of the Linux program: each script starts its own Xvfb and
# window manager on a display of its own and works in a scratch folder of its
# own, so they run in parallel (ctest -j) without a resource lock.
set(DIVIROZOVO_LINUX_TESTS
    geometry_and_first_start
    settings_roundtrip
    settings_errors
    shell_requests
    keyboard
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
