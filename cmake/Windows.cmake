# The Windows build (scripts/windows): the Win32 backends of the platform layer, and the
# libraries that scripts/windows cross-built from Debian's sources under QUENBO_WINDOWS_DEPS.
set(QUENBO_WINDOWS_DEPS "" CACHE PATH "Prefix of the cross-built MariaDB Connector/C and libsodium")
if(NOT EXISTS "${QUENBO_WINDOWS_DEPS}/lib/libmariadbclient.a" OR NOT EXISTS "${QUENBO_WINDOWS_DEPS}/lib/libsodium.a")
  message(FATAL_ERROR "QUENBO_WINDOWS_DEPS must name the prefix scripts/windows deps made")
endif()

# The same imported name as the Linux build's pkg-config target, so the data store links alike.
add_library(PkgConfig::MARIADB INTERFACE IMPORTED)
target_include_directories(PkgConfig::MARIADB INTERFACE ${QUENBO_WINDOWS_DEPS}/include/mariadb)
# Its own copy of zlib is inside the library.
target_link_libraries(PkgConfig::MARIADB INTERFACE ${QUENBO_WINDOWS_DEPS}/lib/libmariadbclient.a
  ws2_32 secur32 crypt32 bcrypt shlwapi advapi32)

add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
target_include_directories(PkgConfig::SODIUM INTERFACE ${QUENBO_WINDOWS_DEPS}/include)
target_compile_definitions(PkgConfig::SODIUM INTERFACE SODIUM_STATIC)
target_link_libraries(PkgConfig::SODIUM INTERFACE ${QUENBO_WINDOWS_DEPS}/lib/libsodium.a advapi32)

# nlohmann-json is header-only: Debian's headers, copied away from /usr/include so that no other
# Linux header can reach the cross compiler.
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  message(FATAL_ERROR "nlohmann-json3-dev is needed (scripts/install-deps)")
endif()
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/header-only)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/header-only)

# Wide-character system calls; no min/max macros from windows.h.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)

# Tests run under Wine; CTest and test discovery start them through this wrapper.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run CACHE FILEPATH "" FORCE)

# Bounds of the tests under Wine, in seconds: one test case, and one test program with all its
# cases (the slowest programs take about a minute under Wine).
set(QUENBO_WINE_CASE_LIMIT 120 CACHE STRING "Seconds one test case may run under Wine")
set(QUENBO_WINE_PROGRAM_LIMIT 360 CACHE STRING "Seconds one test program may run under Wine")
