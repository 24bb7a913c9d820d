# The zip and the MSI of the Windows edition, and the tools they are made
# with: cmake --build --preset windows --target windows_packages
set(windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
include(${windows_dir}/version.cmake)
if(NOT VEDANOR_EXE)
  set(VEDANOR_EXE $<TARGET_FILE:vedanor>)
endif()
set(VEDANOR_EXE ${VEDANOR_EXE} PARENT_SCOPE)

# The installer's own icon, for its entry among the installed programs: the
# sizes that list and the Start menu show, up to 200 %, from the same
# drawings as the program's (the shortcut shows the program's own icon).
set(icons ${PROJECT_SOURCE_DIR}/packaging/icons)
set(svg ${icons}/${VEDANOR_APP_ID}.svg)
set(installer_ico ${CMAKE_CURRENT_BINARY_DIR}/vedanor-installer.ico)
find_program(VEDANOR_RSVG rsvg-convert REQUIRED)
add_custom_command(OUTPUT ${installer_ico}
                   COMMAND /usr/bin/python3 ${windows_dir}/make_ico.py ${installer_ico}
                           16=${icons}/${VEDANOR_APP_ID}-16.xpm 24=${icons}/${VEDANOR_APP_ID}-24.xpm
                           32=${PROJECT_SOURCE_DIR}/resources/icon100.xpm 48=${svg} 64=${svg}
                   DEPENDS ${windows_dir}/make_ico.py ${icons}/${VEDANOR_APP_ID}-16.xpm
                           ${icons}/${VEDANOR_APP_ID}-24.xpm ${PROJECT_SOURCE_DIR}/resources/icon100.xpm ${svg}
                   COMMENT "Making the installer's icon" VERBATIM)
add_custom_target(vedanor_installer_icon DEPENDS ${installer_ico})

# What wixl cannot write, written through Windows Installer's own calls
# under Wine: a build tool, never shipped.
add_executable(msi_finish ${windows_dir}/msi_finish.cpp)
target_link_options(msi_finish PRIVATE -municode -mconsole)
target_link_libraries(msi_finish PRIVATE msi)

# A certificate to sign with comes from the environment (README.md):
# VEDANOR_SIGN_PKCS12, VEDANOR_SIGN_PASSWORD_FILE, VEDANOR_SIGN_TIMESTAMP_URL.
add_custom_target(windows_packages
                  COMMAND /usr/bin/python3 ${windows_dir}/make_packages.py ${VEDANOR_EXE} ${installer_ico}
                          ${PROJECT_SOURCE_DIR}/LICENSE ${windows_dir}/README.txt ${windows_dir}/vedanor.wxs.in
                          ${VEDANOR_VERSION} ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}
                          sh ${PROJECT_SOURCE_DIR}/cmake/wine_run.sh $<TARGET_FILE:msi_finish>
                  DEPENDS vedanor vedanor_installer_icon msi_finish
                  COMMENT "Making the zip and the MSI of the Windows edition" VERBATIM)
