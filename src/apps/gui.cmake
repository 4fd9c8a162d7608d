# The two desktop programs: a small main() each over the shared Qt adapter.
# Included from src/CMakeLists.txt after the desktop library.

# Qt's imported targets are local to the directory that finds them.
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)

add_executable(zore apps/zore/main.cpp)
target_link_libraries(zore PRIVATE zore_desktop zore_maintenance)
target_compile_definitions(zore PRIVATE ZORE_VERSION="${PROJECT_VERSION}"
    ZORE_DESKTOP_ID="${ZORE_COMPONENT_ID_zore}")

add_executable(veskar apps/veskar/main.cpp)
target_link_libraries(veskar PRIVATE zore_desktop zore_spare_parts)
target_compile_definitions(veskar PRIVATE ZORE_VERSION="${PROJECT_VERSION}"
    ZORE_DESKTOP_ID="${ZORE_COMPONENT_ID_veskar}")

# zore-cli draws job sheets with the Qt Gui renderer; without the desktop
# (the sanitizer build) it says that it cannot.
target_link_libraries(zore-cli PRIVATE zore_sheet_render)
target_compile_definitions(zore-cli PRIVATE ZORE_SHEET_RENDER=1)
