# The project's tab-separated tables (resources/books.tsv, resources/texts.tsv,
# packaging/linux/libraries.tsv): divirozovo_table_rows(TABLE OUT) sets OUT to
# TABLE's rows, '#' lines left out, and has the configuration run again when
# TABLE changes.
function(divirozovo_table_rows table out)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 "${table}")
    file(STRINGS "${table}" rows REGEX "^[^#]")
    set(${out} "${rows}" PARENT_SCOPE)
endfunction()
