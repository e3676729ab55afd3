# The Windows zip: DivIrozovo.exe, the two books and README.txt, with no
# folder of its own (Explorer's "Extract All" makes one).
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    set(DIVIROZOVO_PACKAGE_SYSTEM win32)
else()
    set(DIVIROZOVO_PACKAGE_SYSTEM win64)
endif()
set(CPACK_DIVIROZOVO_ARCHIVE zip)

install(TARGETS DivIrozovo RUNTIME DESTINATION .)
install(FILES ${books} DESTINATION .)
# Notepad of older Windows shows a file with bare line feeds as one line.
divirozovo_book_lines(DIVIROZOVO_README_BOOKS 25)
# NEWLINE_STYLE changes the template's line ends, not those inside a value.
string(REPLACE "\n" "\r\n" DIVIROZOVO_README_BOOKS "${DIVIROZOVO_README_BOOKS}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/README.txt.in" README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/README.txt" DESTINATION .)
