# vesk_embed_icon(<target>): the programs' icon (resources/upgrade.ico, drawn by
# resources/make_icon.py) as the first icon group of a Windows program, #1 of type ICON, which the
# shell shows for the program's file. Linux programs carry none: nothing there reads an icon from a
# program file.
function(vesk_embed_icon target)
  if(WIN32)
    vesk_embed_resources(${target} "#1" "ICON" ${PROJECT_SOURCE_DIR}/resources/upgrade.ico)
  endif()
endfunction()
