# The accessibility module is built with the program, to sit beside it.
if(TARGET divirozovo_atk)
    add_dependencies(DivIrozovo divirozovo_atk)
endif()
