# Robustness checks of the Linux build (tests/robustness/*_test.py): saves
# killed at random moments and at every step, FAT, exFAT and NTFS sticks, a
# full disk, two copies closing at once, a flood of clicks, no opener
# installed, the display going away, and positions off every monitor.
include(${CMAKE_CURRENT_LIST_DIR}/pytest.cmake)

# A command-line front end to the settings store, without the display
# backend: the checks read and write settings files through the program's own
# TIniFile with it.
add_executable(robustness_ini_driver "${CMAKE_CURRENT_LIST_DIR}/robustness/ini_driver.cpp")
target_link_libraries(robustness_ini_driver PRIVATE vcl_posix_store divirozovo_warnings)

# robustness_check(NAME TIMEOUT): runs tests/robustness/NAME_test.py with the
# program and the driver. A check that cannot run here (no right to mount)
# is reported as skipped.
function(robustness_check name timeout)
    divirozovo_pytest(robustness.${name} robustness/${name}_test.py
        TIMEOUT ${timeout} LABELS robustness
        ARGS --program $<TARGET_FILE:DivIrozovo> --ini-driver $<TARGET_FILE:robustness_ini_driver>)
endfunction()

robustness_check(torn_saves 600)
robustness_check(crash_steps 300)
robustness_check(foreign_filesystems 300)
robustness_check(vfat 300)
robustness_check(full_disk 180)
robustness_check(full_tmpfs 180)
robustness_check(display_gone 180)
robustness_check(off_screen 300)
robustness_check(no_opener 240)
robustness_check(click_flood 480)
robustness_check(two_copies 480)
