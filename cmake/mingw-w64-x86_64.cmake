# 64-bit Windows (scripts/windows).
set(QUENBO_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
