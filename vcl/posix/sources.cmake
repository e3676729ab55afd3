# The Linux settings store, shared by the backends that run on POSIX systems.
target_sources(vcl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/inifile.cpp)
