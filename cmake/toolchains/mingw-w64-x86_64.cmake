# 64-bit Windows programs, whose tests run under wine64 in the prefix that scripts/wine_prefix.sh
# makes (scripts/wine_run.sh).
set(VESK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
get_filename_component(VESK_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine_run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_WINE_RUN})
