# What `cmake --install` puts where, and the Debian package made from the
# same rules by `cpack -G DEB` in the build directory. The help pages need no
# rule: they are compiled into the programs.
include(GNUInstallDirs)

install(TARGETS zore-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
include(${PROJECT_SOURCE_DIR}/packaging/manpages.cmake)

install(FILES
    ${PROJECT_SOURCE_DIR}/examples/plant.zo1
    ${PROJECT_SOURCE_DIR}/examples/plant.zo2
    ${PROJECT_SOURCE_DIR}/examples/plant.zo3
    ${PROJECT_SOURCE_DIR}/examples/plant.zo4
    ${PROJECT_SOURCE_DIR}/examples/plant.sps
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zore/examples)
# The licence and the release history, where Debian keeps them:
# share/doc/zore/copyright and changelog.gz.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(${PROJECT_SOURCE_DIR}/packaging/changelog.cmake)
# What lintian is told about the package (the reason is in the file).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zore)

if(ZORE_BUILD_GUI)
    install(TARGETS zore veskar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Each program's desktop entry, AppStream metadata and icon are named
    # after its component id. A desktop opens a .zo1 file with the first
    # entry of the type by name, so zore's id sorts before veskar's (the ids
    # are set in the top CMakeLists.txt).
    foreach(program IN ITEMS zore veskar)
        set(id ${ZORE_COMPONENT_ID_${program}})
        install(FILES ${PROJECT_SOURCE_DIR}/packaging/${id}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        # What software centres show for the program.
        install(FILES ${PROJECT_SOURCE_DIR}/packaging/${id}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    endforeach()
    # A .zo1 file is a data set that the desktop opens with zore, or with
    # veskar when asked.
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/zore-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zore.xml)
    include(${PROJECT_SOURCE_DIR}/packaging/icons.cmake)
endif()

include(${PROJECT_SOURCE_DIR}/packaging/cpack.cmake)
