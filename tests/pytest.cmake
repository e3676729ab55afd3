# The real-program tests are pytest modules on the toolkit in tests/toolkit.
# divirozovo_pytest() registers one module as one CTest test, so `ctest -j`
# runs modules in parallel (each starts its own X server) and `ctest -L`
# picks them by label; pytest prints each case of the module by name.

# A Python 3 that has pytest, python-xlib and Pillow (scripts/deps.sh pytest):
# the first such interpreter on PATH, then the system's own.
if(NOT DIVIROZOVO_PYTHON)
    find_program(_python_on_path NAMES python3)
    foreach(candidate IN ITEMS "${_python_on_path}" /usr/bin/python3)
        if(candidate AND EXISTS "${candidate}")
            execute_process(COMMAND "${candidate}" -c "import pytest, Xlib, PIL"
                            RESULT_VARIABLE _missing OUTPUT_QUIET ERROR_QUIET)
            if(_missing EQUAL 0)
                set(DIVIROZOVO_PYTHON "${candidate}" CACHE FILEPATH
                    "Python 3 with pytest, python-xlib and Pillow, for the real-program tests")
                break()
            endif()
        endif()
    endforeach()
    if(NOT DIVIROZOVO_PYTHON)
        message(FATAL_ERROR "no Python 3 with pytest, python-xlib and Pillow: run scripts/deps.sh pytest")
    endif()
endif()

# divirozovo_pytest(NAME MODULE [TIMEOUT seconds] [LABELS ...] [ARGS ...])
# MODULE is relative to tests/; ARGS go to pytest (the fixtures' options).
function(divirozovo_pytest name module)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT" "LABELS;ARGS")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    add_test(NAME ${name}
             COMMAND "${DIVIROZOVO_PYTHON}" -m pytest -v "${module}" ${arg_ARGS}
             WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}/tests")
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${arg_TIMEOUT}
        LABELS "${arg_LABELS}"
        # The toolkit's exit code when every case was skipped (tests/conftest.py).
        SKIP_RETURN_CODE 77
        ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1;PYTHONUNBUFFERED=1")
endfunction()
