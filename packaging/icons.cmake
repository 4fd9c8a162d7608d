# The program icons: one SVG each, rendered at build time into the PNG sizes
# of the hicolor theme by a small Qt tool, and installed with the SVG.
find_package(Qt6 REQUIRED COMPONENTS Gui Svg)

add_executable(render_icon ${CMAKE_CURRENT_LIST_DIR}/icons/render_icon.cpp)
target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)

set(ZORE_ICON_SIZES 16 32 48 64 128 256)
set(ZORE_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(ZORE_ICON_FILES)
# The sources are named after the programs (the programs build them in too);
# the installed icons after the component ids (ZORE_COMPONENT_ID_*).
foreach(program IN ITEMS zore veskar)
    set(id ${ZORE_COMPONENT_ID_${program}})
    set(svg ${CMAKE_CURRENT_LIST_DIR}/icons/${program}.svg)
    set(pngs)
    foreach(size IN LISTS ZORE_ICON_SIZES)
        set(png ${ZORE_ICON_DIR}/${size}x${size}/apps/${id}.png)
        list(APPEND pngs ${png})
        # File by file, so that no icon left in the build tree by an older
        # name is packaged.
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_command(OUTPUT ${pngs}
        COMMAND render_icon ${svg} ${ZORE_ICON_DIR} ${id} ${ZORE_ICON_SIZES}
        DEPENDS render_icon ${svg}
        COMMENT "Rendering the ${program} icon"
        VERBATIM)
    list(APPEND ZORE_ICON_FILES ${pngs})
    install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${id}.svg)
endforeach()
add_custom_target(zore_icons ALL DEPENDS ${ZORE_ICON_FILES})
