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
# The licence, where Debian keeps it: share/doc/zore/copyright.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(ZORE_BUILD_GUI)
    install(TARGETS zore veskar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES
        ${PROJECT_SOURCE_DIR}/packaging/zore.desktop
        ${PROJECT_SOURCE_DIR}/packaging/veskar.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # What software centres show for each program.
    install(FILES
        ${PROJECT_SOURCE_DIR}/packaging/zore.metainfo.xml
        ${PROJECT_SOURCE_DIR}/packaging/veskar.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # A .zo1 file is a data set that the desktop opens with zore, or with
    # veskar when asked.
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/zore-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zore.xml)
    include(${PROJECT_SOURCE_DIR}/packaging/icons.cmake)
endif()

include(${PROJECT_SOURCE_DIR}/packaging/cpack.cmake)
