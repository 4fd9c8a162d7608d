# Speed of the listings of both programs on the largest data sets, beside
# writing the same report bytes with no row selection. Run by hand, not by
# ctest. Included from bench/CMakeLists.txt (needs find_package(benchmark)).
add_executable(zore_listing_bench ${CMAKE_CURRENT_LIST_DIR}/listing_bench.cpp)
target_link_libraries(zore_listing_bench PRIVATE zore_maintenance zore_spare_parts
                      benchmark::benchmark)
