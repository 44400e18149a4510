# The Windows installer (NSIS), built on Linux: `cmake --build <build> --target windows-installer`
# gives <build>/ToviRivi-<version>-setup.exe. The editor and tovi-rivi-cli.exe go in stripped; the icon is the
# one JUCE made for the .exe, so the installer, the Start menu and "Apps & features" match.
find_program(TOVI_MAKENSIS makensis)
if(NOT TOVI_MAKENSIS)
    message(STATUS "makensis not found: no Windows installer (apt-get install nsis)")
    return()
endif()

get_target_property(tovi_generated_dir ToviRivi JUCE_GENERATED_SOURCES_DIRECTORY)
set(TOVI_INSTALLER_NSI ${CMAKE_CURRENT_LIST_DIR}/ToviRivi.nsi)
set(TOVI_INSTALLER_EXE "${CMAKE_BINARY_DIR}/installer/Tovi Rivi.exe")
set(TOVI_INSTALLER_CLI "${CMAKE_BINARY_DIR}/installer/tovi-rivi-cli.exe")
set(TOVI_INSTALLER ${CMAKE_BINARY_DIR}/ToviRivi-${PROJECT_VERSION}-setup.exe)

add_custom_command(
    OUTPUT ${TOVI_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/installer
    COMMAND ${CMAKE_STRIP} --strip-all -o ${TOVI_INSTALLER_EXE} $<TARGET_FILE:ToviRivi>
    COMMAND ${CMAKE_STRIP} --strip-all -o ${TOVI_INSTALLER_CLI} $<TARGET_FILE:tovi-rivi-cli>
    COMMAND ${TOVI_MAKENSIS} -V2 -NOCD
            -DVERSION=${PROJECT_VERSION}
            -DEXE=${TOVI_INSTALLER_EXE}
            -DCLI=${TOVI_INSTALLER_CLI}
            -DICON=${tovi_generated_dir}/icon.ico
            -DOUTFILE=${TOVI_INSTALLER}
            ${TOVI_INSTALLER_NSI}
    DEPENDS ToviRivi tovi-rivi-cli ${TOVI_INSTALLER_NSI}
    COMMENT "Building the Windows installer"
    VERBATIM)
add_custom_target(windows-installer DEPENDS ${TOVI_INSTALLER})
