# vesk_separate_debug_info(<target>): a Windows program as it ships, without its debug information
# and symbols (nine tenths of a -static program's size), which go to <program>.debug beside it,
# linked by name so that a debugger finds them. The upgrader downloads and copies its program file
# alone.
function(vesk_separate_debug_info target)
  if(WIN32)
    if(NOT CMAKE_OBJCOPY)
      message(FATAL_ERROR "vesk_separate_debug_info: the toolchain has no objcopy")
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
      COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
              $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
