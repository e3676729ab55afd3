# Warning flags shared by every target of the project.
add_library(divirozovo_warnings INTERFACE)
target_compile_options(divirozovo_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                     -Wno-sign-conversion)
option(DIVIROZOVO_WERROR "Treat warnings as errors" ON)
if(DIVIROZOVO_WERROR)
    target_compile_options(divirozovo_warnings INTERFACE -Werror)
endif()
