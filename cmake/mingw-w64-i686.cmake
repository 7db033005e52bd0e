# 32-bit Windows (scripts/windows --32).
set(QUENBO_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
