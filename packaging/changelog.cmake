# The release history in Debian's changelog format (packaging/changelog,
# newest release first), installed gzip-compressed as
# share/doc/zore/changelog.gz. -n keeps the archive free of a time stamp.
set(ZORE_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${ZORE_CHANGELOG}
    COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${ZORE_CHANGELOG}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
    COMMENT "Compressing the changelog")
add_custom_target(zore_changelog ALL DEPENDS ${ZORE_CHANGELOG})
install(FILES ${ZORE_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
