# Real-window tests of the Linux program (tests/linux/*_test.py): each module
# starts its own Xvfb and window manager and works in scratch folders of its
# own, so they run in parallel (ctest -j) without a resource lock.
include(${CMAKE_CURRENT_LIST_DIR}/pytest.cmake)

foreach(name
        geometry_and_first_start
        settings_roundtrip
        settings_errors
        shell_requests
        keyboard
        info_dialog
        resize_and_density
        signals_and_no_display
        window_properties
        accessibility
        screen_reader
        error_box_stays)
    divirozovo_pytest(linux.${name} linux/${name}_test.py
                      TIMEOUT 300 LABELS linux
                      ARGS --program $<TARGET_FILE:DivIrozovo>)
endforeach()

# The error path: a start-up that fails after the display is open (every pipe
# refused by a preloaded library), and an error box that cannot be shown.
add_library(refuse_pipes MODULE linux/refuse_pipes.cpp)
divirozovo_pytest(linux.error_path linux/error_path_test.py
                  TIMEOUT 180 LABELS linux
                  ARGS --program $<TARGET_FILE:DivIrozovo>
                       --refuse-pipes $<TARGET_FILE:refuse_pipes>)

# The same window under each window manager of the table in the module (every
# case under every manager installed, the Wayland sessions too: scripts/deps.sh
# wm); about two minutes on an idle machine.
divirozovo_pytest(linux.window_managers linux/window_managers_test.py
                  TIMEOUT 1200 LABELS linux
                  ARGS --program $<TARGET_FILE:DivIrozovo>)
