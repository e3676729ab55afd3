# The libraries the Linux release needs on a reader's machine, the table
# packaging/linux/libraries.tsv (name TAB Debian package TAB NEEDED names TAB
# pkg-config module or -, one library a line, '#' lines are comments), as
# DIVIROZOVO_RUNTIME_MODULES: the pkg-config modules the release links; and
# divirozovo_runtime_readme_lines(OUT): the readers' README's lines naming them.
set(DIVIROZOVO_RUNTIME_TABLE "${PROJECT_SOURCE_DIR}/packaging/linux/libraries.tsv")
divirozovo_table_rows("${DIVIROZOVO_RUNTIME_TABLE}" runtime_rows)
set(DIVIROZOVO_RUNTIME_MODULES "")
set(DIVIROZOVO_RUNTIME_NAMES "")
foreach(row IN LISTS runtime_rows)
    if(NOT row MATCHES "^([^\t]+)\t([^\t]+)\t([^\t]+)\t([^\t]+)$")
        message(FATAL_ERROR "${DIVIROZOVO_RUNTIME_TABLE}: not a library's name, package, "
                            "NEEDED names and pkg-config module: '${row}'")
    endif()
    if(NOT CMAKE_MATCH_4 STREQUAL "-")
        list(APPEND DIVIROZOVO_RUNTIME_MODULES "${CMAKE_MATCH_4}")
    endif()
    # The C library's line, with its version floor, is the README's own.
    if(NOT CMAKE_MATCH_2 STREQUAL "libc6")
        list(APPEND DIVIROZOVO_RUNTIME_NAMES "${CMAKE_MATCH_1} (${CMAKE_MATCH_2})")
    endif()
endforeach()

# divirozovo_runtime_readme_lines(OUT): "name (package)" of every library but
# the C library, separated by commas, in lines of at most 72 characters that
# begin with two spaces.
function(divirozovo_runtime_readme_lines out)
    set(lines "")
    set(line "")
    list(LENGTH DIVIROZOVO_RUNTIME_NAMES count)
    set(index 0)
    foreach(name IN LISTS DIVIROZOVO_RUNTIME_NAMES)
        math(EXPR index "${index} + 1")
        if(index LESS count)
            string(APPEND name ",")
        endif()
        if(line STREQUAL "")
            set(candidate "  ${name}")
        else()
            set(candidate "${line} ${name}")
        endif()
        string(LENGTH "${candidate}" length)
        if(length GREATER 72 AND NOT line STREQUAL "")
            string(APPEND lines "${line}\n")
            set(line "  ${name}")
        else()
            set(line "${candidate}")
        endif()
    endforeach()
    string(APPEND lines "${line}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()
