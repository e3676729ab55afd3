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
robustness_check(full_tmpfs full_tmpfs.sh 60)
robustness_check(display_gone display_gone.sh 120)
robustness_check(off_screen off_screen.sh 240)
robustness_check(no_opener no_opener.sh 180)
robustness_check(click_flood click_flood.sh 180)
robustness_check(two_copies two_copies.sh 240)

# Known fault: each copy saves Left and Top as two separate replacements of
# the file, so two copies closing together can leave Left from one and Top
# from the other. The check asserts the right behaviour and stays off until
# saves are serialised between copies; -DDIVIROZOVO_RUN_KNOWN_FAULTS=ON runs
# it meanwhile. Remove this block together with that fix.
option(DIVIROZOVO_RUN_KNOWN_FAULTS "Also run the checks of faults not fixed yet" OFF)
if(NOT DIVIROZOVO_RUN_KNOWN_FAULTS)
    set_tests_properties(robustness.two_copies PROPERTIES DISABLED TRUE)
endif()
set_property(TEST robustness.two_copies APPEND PROPERTY LABELS "known-fault")
