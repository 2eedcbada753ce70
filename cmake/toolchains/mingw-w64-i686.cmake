# 32-bit Windows programs: the product's own form. Built, never run here (no 32-bit Wine).
set(VESK_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
