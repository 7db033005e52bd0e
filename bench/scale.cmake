# The load generator behind the figures of scale (scripts/figures --scale): many simulated members
# in one process, each on a data-store connection of its own.
find_package(Threads REQUIRED)
add_executable(scale_load ${CMAKE_CURRENT_LIST_DIR}/scale_load.cpp)
target_link_libraries(scale_load PRIVATE quenbo_community Threads::Threads)
quenbo_warnings(scale_load)
