# Real-window tests of the Linux program: each module tests/linux/NAME_test.py
# is the CTest test linux.NAME. Each starts its own Xvfb and window manager and
# works in scratch folders of its own, so they run in parallel (ctest -j)
# without a resource lock.
include(${CMAKE_CURRENT_LIST_DIR}/pytest.cmake)

# For the error path (error_path_test.py): a library that, preloaded, refuses
# every pipe, so that a start-up fails after the display is open.
add_library(refuse_pipes MODULE linux/refuse_pipes.cpp)

divirozovo_pytest_modules(linux LABELS linux
                          ARGS --program $<TARGET_FILE:DivIrozovo>
                               --refuse-pipes $<TARGET_FILE:refuse_pipes>)
