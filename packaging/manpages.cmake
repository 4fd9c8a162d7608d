# The manual pages: roff sources with the project's version filled in,
# installed gzip-compressed as Debian expects (-n keeps the archive free of
# a time stamp).
set(ZORE_MAN_PAGES zore-cli)
if(ZORE_BUILD_GUI)
    list(APPEND ZORE_MAN_PAGES zore veskar)
endif()
set(ZORE_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(ZORE_MAN_FILES)
foreach(page IN LISTS ZORE_MAN_PAGES)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/man/${page}.1.in ${ZORE_MAN_DIR}/${page}.1 @ONLY)
    add_custom_command(OUTPUT ${ZORE_MAN_DIR}/${page}.1.gz
        COMMAND gzip -9 -n -c ${page}.1 > ${page}.1.gz
        DEPENDS ${ZORE_MAN_DIR}/${page}.1
        WORKING_DIRECTORY ${ZORE_MAN_DIR}
        COMMENT "Compressing the ${page}(1) manual page")
    list(APPEND ZORE_MAN_FILES ${ZORE_MAN_DIR}/${page}.1.gz)
endforeach()
add_custom_target(zore_man_pages ALL DEPENDS ${ZORE_MAN_FILES})
install(FILES ${ZORE_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
