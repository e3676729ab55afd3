# The real-program tests are pytest modules on the toolkit in tests/toolkit.
# divirozovo_pytest() registers one module as one CTest test, so `ctest -j`
# runs modules in parallel (each starts its own X server) and `ctest -L`
# picks them by label; pytest prints each case of the module by name.
# divirozovo_pytest_modules() and divirozovo_pytest_cases() find the modules
# of a folder, and the cases of a module, when the build is configured: a
# module or a case added runs without a list to extend.
include_guard(GLOBAL)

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
# MODULE is relative to tests/ (perhaps with ::CASE); ARGS go to pytest (the
# fixtures' options). A module with the line "# ctest as root" (perhaps
# followed by why), one that mounts a file system of its own or sets up files
# of several users, runs through tests/as-root.sh --mount: as root, or for
# an ordinary user as root of a user namespace.
function(divirozovo_pytest name module)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT" "LABELS;ARGS")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    string(REGEX REPLACE "::.*" "" file "${module}")
    file(STRINGS "${PROJECT_SOURCE_DIR}/tests/${file}" as_root REGEX "^# ctest as root" LIMIT_COUNT 1)
    set(prefix)
    if(as_root)
        set(prefix "${PROJECT_SOURCE_DIR}/tests/as-root.sh" --mount)
    endif()
    add_test(NAME ${name}
             COMMAND ${prefix} "${DIVIROZOVO_PYTHON}" -m pytest -v "${module}" ${arg_ARGS}
             WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}/tests")
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${arg_TIMEOUT}
        LABELS "${arg_LABELS}"
        # The toolkit's exit code when every case was skipped (tests/conftest.py).
        SKIP_RETURN_CODE 77
        ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1;PYTHONUNBUFFERED=1")
endfunction()

# The time limit of MODULE (relative to tests/): the seconds of its line
# "# ctest timeout: N" (perhaps followed by why), else 300. The module is a
# configure dependency, so a changed limit is read at the next build.
function(divirozovo_pytest_timeout out module)
    set(path "${PROJECT_SOURCE_DIR}/tests/${module}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    file(STRINGS "${path}" line REGEX "^# ctest timeout: [0-9]+" LIMIT_COUNT 1)
    if(line)
        string(REGEX REPLACE "^# ctest timeout: ([0-9]+).*" "\\1" line "${line}")
        set(${out} ${line} PARENT_SCOPE)
    else()
        set(${out} 300 PARENT_SCOPE)
    endif()
endfunction()

# The modules FOLDER/*_test.py (FOLDER relative to tests/), sorted, as paths
# relative to tests/; a module added or removed configures the build again.
function(divirozovo_pytest_glob out folder)
    file(GLOB modules CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/tests"
         "${PROJECT_SOURCE_DIR}/tests/${folder}/*_test.py")
    list(SORT modules)
    if(NOT modules)
        message(FATAL_ERROR "no test module in tests/${folder}")
    endif()
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# divirozovo_pytest_modules(FOLDER [LABELS ...] [ARGS ...]): each module
# FOLDER/NAME_test.py as the CTest test FOLDER.NAME.
function(divirozovo_pytest_modules folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS;ARGS")
    divirozovo_pytest_glob(modules ${folder})
    foreach(module IN LISTS modules)
        get_filename_component(name "${module}" NAME_WE)
        string(REGEX REPLACE "_test$" "" name "${name}")
        divirozovo_pytest_timeout(timeout "${module}")
        divirozovo_pytest(${folder}.${name} "${module}" TIMEOUT ${timeout}
                          LABELS ${arg_LABELS} ARGS ${arg_ARGS})
    endforeach()
endfunction()

# divirozovo_pytest_cases(PREFIX FOLDER [LABELS ...] [ARGS ...]): each case
# (a function "def test_CASE(" at the start of a line) of each module
# FOLDER/NAME_test.py as the CTest test PREFIX.NAME.CASE; the names of the
# tests made go to the variable divirozovo_pytest_cases_made.
function(divirozovo_pytest_cases prefix folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LABELS;ARGS")
    divirozovo_pytest_glob(modules ${folder})
    set(made)
    foreach(module IN LISTS modules)
        get_filename_component(name "${module}" NAME_WE)
        string(REGEX REPLACE "_test$" "" name "${name}")
        divirozovo_pytest_timeout(timeout "${module}")
        file(STRINGS "${PROJECT_SOURCE_DIR}/tests/${module}" cases REGEX "^def test_[A-Za-z0-9_]+\\(")
        foreach(case IN LISTS cases)
            string(REGEX REPLACE "^def test_([A-Za-z0-9_]+)\\(.*" "\\1" case "${case}")
            divirozovo_pytest(${prefix}.${name}.${case} "${module}::test_${case}"
                              TIMEOUT ${timeout} LABELS ${arg_LABELS} ARGS ${arg_ARGS})
            list(APPEND made ${prefix}.${name}.${case})
        endforeach()
    endforeach()
    set(divirozovo_pytest_cases_made ${made} PARENT_SCOPE)
endfunction()
