# The accessibility module is built with the program, to sit beside it.
if(TARGET divirozovo_atk)
    add_dependencies(DivIrozovo divirozovo_atk)
endif()

# The Linux release carries the C++ runtime inside, and names only the
# libraries it really calls.
if(DIVIROZOVO_RELEASE)
    target_link_options(DivIrozovo PRIVATE -static-libstdc++ -static-libgcc -Wl,--as-needed)
    target_link_libraries(DivIrozovo PRIVATE divirozovo_first_math_versions)
endif()
