# Packs the release folder that CPack has installed into its staging folder
# (CPack's External generator runs this script).
#
# CPack's own archive generators store the entries in the order the file
# system lists them, which differs from one machine to the next. Here every
# entry is stored in name order, owned by root, with the time of
# SOURCE_DATE_EPOCH (the commit's, set by scripts/release.sh) when it is set.
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
set(archive "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.${CPACK_DIVIROZOVO_ARCHIVE}")
file(GLOB top RELATIVE "${stage}" "${stage}/*")
list(SORT top)
set(time "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(time "--mtime=@$ENV{SOURCE_DATE_EPOCH}")
endif()

if(CPACK_DIVIROZOVO_ARCHIVE STREQUAL "tar.gz")
    execute_process(
        COMMAND tar --create --file=- --directory=${stage} --sort=name --format=gnu
                --owner=0 --group=0 --numeric-owner ${time} -- ${top}
        COMMAND gzip -9 --no-name
        OUTPUT_FILE "${archive}" RESULTS_VARIABLE results)
elseif(CPACK_DIVIROZOVO_ARCHIVE STREQUAL "zip")
    # The zip holds files only, no folders, each named in the list. Info-ZIP
    # without extra fields (-X) stores a name, the DOS time (of the zone
    # release.sh sets, UTC) and the bytes; CMake's own zip writer adds the
    # staged files' access and change times, which differ at every build.
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/*")
    list(SORT files)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} -- ${files}
                        WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(REMOVE "${archive}")
    execute_process(
        COMMAND zip -X -D -q -9 "${archive}" ${files}
        WORKING_DIRECTORY "${stage}" RESULTS_VARIABLE results)
else()
    message(FATAL_ERROR "pack.cmake: no archive format '${CPACK_DIVIROZOVO_ARCHIVE}'")
endif()
foreach(result IN LISTS results)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "pack.cmake: packing ${archive} failed (${results})")
    endif()
endforeach()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${archive}")
# A CPack before 3.19 (Debian 11's, which packs the Linux release) reads no
# CPACK_EXTERNAL_BUILT_PACKAGES and leaves the archive in its working folder.
if(CMAKE_VERSION VERSION_LESS 3.19)
    file(COPY "${archive}" DESTINATION "${CPACK_PACKAGE_DIRECTORY}")
endif()
