# Linux executables have no resource section: the resources are compiled in as bytes.
include(EmbedResources)
set(generated "${CMAKE_CURRENT_BINARY_DIR}/embedded_resources.cpp")
divirozovo_embed_resources("${generated}"
    HEADER "resource_ids.h"
    BINARY ${DIVIROZOVO_NAMED_RESOURCES} "FONTRULES=${CMAKE_CURRENT_SOURCE_DIR}/fonts.conf"
    STRINGS ${DIVIROZOVO_STRING_RESOURCES})
add_library(divirozovo_resources STATIC "${generated}")
target_compile_features(divirozovo_resources PUBLIC cxx_std_17)
target_include_directories(divirozovo_resources PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/../vcl/posix")
target_link_libraries(divirozovo_resources PUBLIC divirozovo_resource_ids)
