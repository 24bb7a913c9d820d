# The Windows edition's vedanor.exe: a window program with a wide entry
# (wmain, so arguments keep their Cyrillic), stripped, and without the link
# time in its header, so two builds of one tree are byte for byte the same;
# icon 100 in every size, the version from the changelog and the manifest.
target_link_options(vedanor PRIVATE -municode -mwindows -Wl,--no-insert-timestamp
                    "$<$<CONFIG:Release,MinSizeRel>:-s>")

enable_language(RC)
set(windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^vedanor \\(([0-9]+)\\.([0-9]+)\\.([0-9]+)\\)")
  message(FATAL_ERROR "packaging/changelog: no version on its first line")
endif()
set(VEDANOR_VERSION ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
set(VEDANOR_VERSION_QUAD ${VEDANOR_VERSION}.0)
set(VEDANOR_VERSION_COMMAS ${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0)
set(VEDANOR_VERSION ${VEDANOR_VERSION} PARENT_SCOPE)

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

# The zip and the MSI: cmake --build --preset windows --target windows_packages
add_executable(msi_texts ${windows_dir}/msi_texts.cpp)
target_link_options(msi_texts PRIVATE -municode -mconsole)
target_link_libraries(msi_texts PRIVATE msi)
add_custom_target(windows_packages
                  COMMAND /usr/bin/python3 ${windows_dir}/make_packages.py $<TARGET_FILE:vedanor>
                          ${PROJECT_SOURCE_DIR}/LICENSE ${windows_dir}/README.txt ${windows_dir}/vedanor.wxs.in
                          ${VEDANOR_VERSION} ${PROJECT_BINARY_DIR}
                          sh ${PROJECT_SOURCE_DIR}/cmake/wine_run.sh $<TARGET_FILE:msi_texts>
                  DEPENDS vedanor msi_texts COMMENT "Making the zip and the MSI of the Windows edition" VERBATIM)
