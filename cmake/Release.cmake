# Settings of the release build. Its archives must come out byte for byte the
# same wherever the sources and the build folder stand: no build paths in the
# objects, no time stamps (the tools take SOURCE_DATE_EPOCH from the release
# script, which takes it from the commit).
if(NOT DIVIROZOVO_RELEASE)
    return()
endif()
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
# Folders made by the install step get the same modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
