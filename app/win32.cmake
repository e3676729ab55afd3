# The Windows executable: a GUI program with its resource section, linked
# statically so that it needs nothing but the system's own DLLs, and without
# a link time stamp, so that the same sources give the same bytes.
target_sources(DivIrozovo PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/terminate_handler_win32.cpp")
target_link_libraries(DivIrozovo PRIVATE divirozovo_resources)
target_link_options(DivIrozovo PRIVATE -mwindows -static -Wl,--no-insert-timestamp)
set_target_properties(DivIrozovo PROPERTIES OUTPUT_NAME DivIrozovo SUFFIX .exe)
