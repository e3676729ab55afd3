# The book table, resources/books.tsv (file TAB description, one book a line,
# '#' lines are comments), as two lists of the same length:
# DIVIROZOVO_BOOK_FILES and DIVIROZOVO_BOOK_DESCRIPTIONS.
set(DIVIROZOVO_BOOK_TABLE "${PROJECT_SOURCE_DIR}/resources/books.tsv")
divirozovo_table_rows("${DIVIROZOVO_BOOK_TABLE}" book_rows)
set(DIVIROZOVO_BOOK_FILES "")
set(DIVIROZOVO_BOOK_DESCRIPTIONS "")
foreach(row IN LISTS book_rows)
    if(NOT row MATCHES "^([^\t]+)\t([^\t]+)$")
        message(FATAL_ERROR "${DIVIROZOVO_BOOK_TABLE}: not a book's file and description: '${row}'")
    endif()
    list(APPEND DIVIROZOVO_BOOK_FILES "${CMAKE_MATCH_1}")
    list(APPEND DIVIROZOVO_BOOK_DESCRIPTIONS "${CMAKE_MATCH_2}")
endforeach()

# divirozovo_book_lines(OUT WIDTH): the README's lines that list the books,
# "  FILE" padded to WIDTH characters, then the description, one line a book.
function(divirozovo_book_lines out width)
    set(lines "")
    set(break "")
    foreach(file description IN ZIP_LISTS DIVIROZOVO_BOOK_FILES DIVIROZOVO_BOOK_DESCRIPTIONS)
        set(line "  ${file}")
        string(LENGTH "${line}" length)
        while(length LESS width)
            string(APPEND line " ")
            math(EXPR length "${length} + 1")
        endwhile()
        string(APPEND lines "${break}${line}${description}")
        set(break "\n")
    endforeach()
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()
