# Windows executables carry their resources in a resource section: a resource
# script is written from the resource files at configure time and compiled by
# windres. The texts exist only as their .txt files.

# The bytes of FILE as the body of a resource-script string literal: printable
# ASCII as is, a quote doubled, a backslash and every other byte escaped.
function(divirozovo_rc_string_literal FILE OUT)
    file(READ "${FILE}" hex HEX)
    string(LENGTH "${hex}" hexlen)
    set(literal "")
    set(i 0)
    while(i LESS hexlen)
        string(SUBSTRING "${hex}" ${i} 2 byte)
        math(EXPR code "0x${byte}")
        if(code EQUAL 13)
            string(APPEND literal "\\r")
        elseif(code EQUAL 10)
            string(APPEND literal "\\n")
        elseif(code EQUAL 9)
            string(APPEND literal "\\t")
        elseif(code EQUAL 34)
            string(APPEND literal "\"\"")
        elseif(code EQUAL 92)
            string(APPEND literal "\\\\")
        elseif(code LESS 32 OR code GREATER 126)
            math(EXPR d2 "${code} / 64")
            math(EXPR d1 "(${code} / 8) % 8")
            math(EXPR d0 "${code} % 8")
            string(APPEND literal "\\${d2}${d1}${d0}")
        else()
            string(ASCII ${code} character)
            string(APPEND literal "${character}")
        endif()
        math(EXPR i "${i} + 2")
    endwhile()
    set(${OUT} "${literal}" PARENT_SCOPE)
endfunction()

set(script "// Generated from the files in resources/ at configure time; do not edit.\n")
string(APPEND script "#include \"resource_ids.h\"\n\n")
string(APPEND script "1 24 \"${CMAKE_CURRENT_SOURCE_DIR}/DivIrozovo.manifest\"\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_SOURCE_DIR}/DivIrozovo.manifest")
foreach(entry IN LISTS DIVIROZOVO_NAMED_RESOURCES)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 file)
    if(file MATCHES "\\.ico$")
        set(type ICON)
    else()
        set(type BITMAP)
    endif()
    string(APPEND script "${name} ${type} \"${file}\"\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
endforeach()
string(APPEND script "\nSTRINGTABLE\nBEGIN\n")
foreach(entry IN LISTS DIVIROZOVO_STRING_RESOURCES)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 id)
    list(GET parts 1 file)
    divirozovo_rc_string_literal("${file}" literal)
    string(APPEND script "    ${id} \"${literal}\"\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
endforeach()
string(APPEND script "END\n")

# The version resource that Explorer's Properties show; the version is the
# project's. Its strings are US English in the Western code page (1252).
set(file_version "")
foreach(part MAJOR MINOR PATCH TWEAK)
    set(number "${PROJECT_VERSION_${part}}")
    if(number STREQUAL "")
        set(number 0)
    endif()
    list(APPEND file_version ${number})
endforeach()
list(JOIN file_version "," file_version)
string(APPEND script "
1 VERSIONINFO
FILEVERSION ${file_version}
PRODUCTVERSION ${file_version}
FILEFLAGSMASK 0x3f
FILEFLAGS 0
FILEOS 0x40004
FILETYPE 1
FILESUBTYPE 0
BEGIN
    BLOCK \"StringFileInfo\"
    BEGIN
        BLOCK \"040904E4\"
        BEGIN
            VALUE \"CompanyName\", \"${DIVIROZOVO_AUTHOR}\"
            VALUE \"FileDescription\", \"${PROJECT_DESCRIPTION}\"
            VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
            VALUE \"InternalName\", \"DivIrozovo\"
            VALUE \"OriginalFilename\", \"DivIrozovo.exe\"
            VALUE \"ProductName\", \"${PROJECT_NAME}\"
            VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
        END
    END
    BLOCK \"VarFileInfo\"
    BEGIN
        VALUE \"Translation\", 0x409, 1252
    END
END
")

set(generated "${CMAKE_CURRENT_BINARY_DIR}/DivIrozovo.rc")
file(GENERATE OUTPUT "${generated}" CONTENT "${script}")

enable_language(RC)
# An object library, so that the linker keeps the resources although no code
# refers to them.
add_library(divirozovo_resources OBJECT "${generated}")
target_include_directories(divirozovo_resources PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
