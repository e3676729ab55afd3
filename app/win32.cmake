# The Windows executable: a GUI program with its resource section, linked
# statically so that it needs nothing but the system's own DLLs.
target_link_libraries(DivIrozovo PRIVATE divirozovo_resources)
target_link_options(DivIrozovo PRIVATE -mwindows -static)
set_target_properties(DivIrozovo PROPERTIES OUTPUT_NAME DivIrozovo SUFFIX .exe)
