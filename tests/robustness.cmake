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

# Each module tests/robustness/NAME_test.py is the CTest test robustness.NAME,
# run with the program and the driver. A check that cannot run here (no right
# to mount) is reported as skipped.
divirozovo_pytest_modules(robustness LABELS robustness
                          ARGS --program $<TARGET_FILE:DivIrozovo>
                               --ini-driver $<TARGET_FILE:robustness_ini_driver>)
