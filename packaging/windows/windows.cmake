# The Windows edition's vedanor.exe: a window program with a wide entry
# (wmain, so arguments keep their Cyrillic), stripped, and without the link
# time in its header, so two builds of one tree are byte for byte the same;
# icon 100 in every size, the version from the changelog and the manifest.
target_link_options(vedanor PRIVATE -municode -mwindows -Wl,--no-insert-timestamp
                    "$<$<CONFIG:Release,MinSizeRel>:-s>")

enable_language(RC)
set(windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
include(${windows_dir}/version.cmake)

# Every size from its own drawing, as the desktop's icons are made.
set(icons ${PROJECT_SOURCE_DIR}/packaging/icons)
set(svg ${icons}/${VEDANOR_APP_ID}.svg)
set(ico_sources 16=${icons}/${VEDANOR_APP_ID}-16.xpm 24=${icons}/${VEDANOR_APP_ID}-24.xpm
    32=${PROJECT_SOURCE_DIR}/resources/icon100.xpm 48=${svg} 64=${svg} 128=${svg} 256=${svg})
set(VEDANOR_ICO ${CMAKE_CURRENT_BINARY_DIR}/vedanor.ico)
find_program(VEDANOR_RSVG rsvg-convert REQUIRED)
add_custom_command(OUTPUT ${VEDANOR_ICO}
                   COMMAND /usr/bin/python3 ${windows_dir}/make_ico.py ${VEDANOR_ICO} ${ico_sources}
                   DEPENDS ${windows_dir}/make_ico.py ${icons}/${VEDANOR_APP_ID}-16.xpm
                           ${icons}/${VEDANOR_APP_ID}-24.xpm ${PROJECT_SOURCE_DIR}/resources/icon100.xpm ${svg}
                   COMMENT "Making icon 100 in every size" VERBATIM)

set(VEDANOR_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/vedanor.manifest)
configure_file(${windows_dir}/vedanor.manifest.in ${VEDANOR_MANIFEST} @ONLY)
configure_file(${windows_dir}/vedanor.rc.in ${CMAKE_CURRENT_BINARY_DIR}/vedanor.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/vedanor.rc PROPERTIES
                            OBJECT_DEPENDS "${VEDANOR_ICO};${VEDANOR_MANIFEST}")
target_sources(vedanor PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/vedanor.rc)
