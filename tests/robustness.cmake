# Robustness checks of the Linux build: saves killed at random moments, a full
# disk, two copies closing at once, a flood of clicks, no opener installed,
# the display going away, and positions off every monitor.

# A command-line front end to the settings store, built from its source as
# the unit tests build it, without the display backend.
add_executable(robustness_ini_driver
    "${CMAKE_CURRENT_LIST_DIR}/robustness/ini_driver.cpp"
    "${PROJECT_SOURCE_DIR}/vcl/posix/inifile.cpp")
target_link_libraries(robustness_ini_driver PRIVATE vcl_rules divirozovo_warnings)

# robustness_check(NAME SCRIPT TIMEOUT): runs SCRIPT with the program and the
# driver. Exit code 77 means a part could not run here (reported as skipped).
function(robustness_check name script timeout)
    add_test(NAME robustness.${name}
        COMMAND bash "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/robustness/${script}"
                $<TARGET_FILE:DivIrozovo> $<TARGET_FILE:robustness_ini_driver>)
    set_tests_properties(robustness.${name} PROPERTIES
        TIMEOUT ${timeout} SKIP_RETURN_CODE 77 LABELS "robustness")
endfunction()

robustness_check(torn_saves torn_saves.sh 240)
robustness_check(full_disk full_disk.sh 60)
robustness_check(full_tmpfs full_tmpfs.sh 120)
robustness_check(display_gone display_gone.sh 120)
robustness_check(off_screen off_screen.sh 240)
robustness_check(no_opener no_opener.sh 180)
robustness_check(click_flood click_flood.sh 180)
robustness_check(two_copies two_copies.sh 240)
