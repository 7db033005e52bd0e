# The community service's figures (scripts/figures --scale): open and transfer through the
# service's addresses and in direct mode.
find_package(Threads REQUIRED)
find_package(nlohmann_json REQUIRED)
add_executable(service_load ${CMAKE_CURRENT_LIST_DIR}/service_load.cpp)
target_link_libraries(service_load PRIVATE quenbo_community platform_net nlohmann_json::nlohmann_json Threads::Threads)
quenbo_warnings(service_load)
