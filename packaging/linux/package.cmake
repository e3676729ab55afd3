# The Linux archive: one folder DivIrozovo-<version>/ with the program, the
# books, the design's fonts, a desktop entry with its icon and the scripts
# that put it into the menu and take it out again.
set(DIVIROZOVO_PACKAGE_SYSTEM linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_DIVIROZOVO_ARCHIVE tar.gz)
set(folder "${PROJECT_NAME}-${PROJECT_VERSION}")

install(TARGETS DivIrozovo RUNTIME DESTINATION "${folder}")
install(FILES ${books} DESTINATION "${folder}")

# The accessibility module, when this build has one: the program loads it
# from beside itself only when the session asks for accessibility. It
# carries the C++ runtime inside, as the program does.
set(DIVIROZOVO_README_ACCESSIBILITY "")
if(TARGET divirozovo_atk)
    target_link_options(divirozovo_atk PRIVATE -static-libstdc++ -static-libgcc)
    install(TARGETS divirozovo_atk LIBRARY DESTINATION "${folder}")
    set(DIVIROZOVO_README_ACCESSIBILITY "
With a screen reader (when the desktop's accessibility is on) the launcher
also loads DivIrozovo-atk.so from this folder, which needs ATK
(libatk1.0-0), atk-bridge (libatk-bridge2.0-0) and GLib (libglib2.0-0),
as every desktop with accessibility has.
")
endif()
divirozovo_book_lines(DIVIROZOVO_README_BOOKS 27)
divirozovo_runtime_readme_lines(DIVIROZOVO_README_LIBRARIES)
configure_file("${CMAKE_CURRENT_LIST_DIR}/README.txt.in" README.txt @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/README.txt" "${CMAKE_CURRENT_LIST_DIR}/DivIrozovo.desktop"
        DESTINATION "${folder}")
install(PROGRAMS "${CMAKE_CURRENT_LIST_DIR}/start.sh" "${CMAKE_CURRENT_LIST_DIR}/add-to-menu.sh"
                 "${CMAKE_CURRENT_LIST_DIR}/remove-from-menu.sh"
        DESTINATION "${folder}")

# The fonts the window asks for through resources/fonts.conf, each with the
# licence it is handed on under (Debian's copyright file of its package,
# which holds the licence's full text). Each entry: licence name | files |
# text its licence must hold (or none) | the packages that may hold the
# files, each package:folder, first choice first. Liberation's second series
# (under the SIL licence) is the one the window was laid out with: Debian 12
# has it as fonts-liberation2 beside the first series in fonts-liberation;
# Debian 13 and Ubuntu 24.04 have only the second, in fonts-liberation.
set(DIVIROZOVO_FONT_ROOT "/usr/share/fonts" CACHE PATH "Where the design's fonts are installed")
set(DIVIROZOVO_LICENCE_ROOT "/usr/share/doc" CACHE PATH "Where the font packages' copyright files are")
set(fonts
    "Liberation|LiberationSans-Regular.ttf,LiberationSans-Bold.ttf|SIL Open Font License|\
fonts-liberation2:truetype/liberation2,fonts-liberation:truetype/liberation"
    "URW-base35|P052-Roman.otf||fonts-urw-base35:opentype/urw-base35"
    "ComicNeue|ComicNeue-Regular.otf||fonts-comic-neue:opentype/comic-neue")
foreach(entry IN LISTS fonts)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 files)
    list(GET parts 2 licence_text)
    list(GET parts 3 candidates)
    string(REPLACE "," ";" files "${files}")
    string(REPLACE "," ";" candidates "${candidates}")
    set(found "")
    set(looked "")
    foreach(candidate IN LISTS candidates)
        string(REPLACE ":" ";" candidate "${candidate}")
        list(GET candidate 0 package)
        list(GET candidate 1 subfolder)
        set(licence "${DIVIROZOVO_LICENCE_ROOT}/${package}/copyright")
        list(APPEND looked "${DIVIROZOVO_FONT_ROOT}/${subfolder} (Debian package ${package})")
        set(complete TRUE)
        foreach(file IN LISTS files)
            if(NOT EXISTS "${DIVIROZOVO_FONT_ROOT}/${subfolder}/${file}")
                set(complete FALSE)
            endif()
        endforeach()
        if(NOT complete OR NOT EXISTS "${licence}")
            continue()
        endif()
        if(licence_text)
            file(STRINGS "${licence}" matching REGEX "${licence_text}" LIMIT_COUNT 1)
            if(NOT matching)
                continue()
            endif()
        endif()
        set(found "${DIVIROZOVO_FONT_ROOT}/${subfolder}")
        break()
    endforeach()
    if(NOT found)
        string(REPLACE ";" ", " files "${files}")
        string(REPLACE ";" " or " looked "${looked}")
        if(licence_text)
            set(licence_text " under the ${licence_text}")
        endif()
        message(FATAL_ERROR "The release's fonts need ${files}${licence_text}, with their package's "
                            "copyright file, in ${looked}; scripts/deps.sh release installs them.")
    endif()
    foreach(file IN LISTS files)
        install(FILES "${found}/${file}" DESTINATION "${folder}/fonts")
    endforeach()
    install(FILES "${licence}" DESTINATION "${folder}/fonts" RENAME "LICENSE-${name}.txt")
endforeach()

# The menu's icon: the application icon, four times as large, its pixels
# kept square. Written without time stamps, so that it is the same at every build.
find_program(DIVIROZOVO_CONVERT convert REQUIRED)
set(icon "${CMAKE_CURRENT_BINARY_DIR}/DivIrozovo.png")
add_custom_command(OUTPUT "${icon}"
    COMMAND "${DIVIROZOVO_CONVERT}" "${PROJECT_SOURCE_DIR}/resources/DivIrozovo.ico[0]"
            -filter point -resize 400% -strip -define png:exclude-chunks=date,time "PNG32:${icon}"
    DEPENDS "${PROJECT_SOURCE_DIR}/resources/DivIrozovo.ico"
    COMMENT "Making the menu icon from the application icon")
add_custom_target(divirozovo_menu_icon ALL DEPENDS "${icon}")
install(FILES "${icon}" DESTINATION "${folder}")
