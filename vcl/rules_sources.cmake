# The sources of vcl_rules, in one list for the two builds that make that
# library: the program's (vcl/CMakeLists.txt) and that of the unit tests on
# their own (tests/unit/standalone).
set(vcl_rules_sources
    "${CMAKE_CURRENT_LIST_DIR}/core/bitmap_decode.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/core/dialog_text.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/core/error_text.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/core/ini_codec.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/core/inifile.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/core/message_layout.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/core/number_rule.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/core/path_rules.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/core/scaling.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/core/tab_order.cpp")
