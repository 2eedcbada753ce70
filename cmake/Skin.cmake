# vesk_zip_folder(<zip> <folder>)
# A build rule making <zip> from every file under <folder>, entry names relative to the folder.
# A target of the calling directory must use <zip> (for example through vesk_embed_resources).
function(vesk_zip_folder zip folder)
  get_filename_component(folder "${folder}" ABSOLUTE)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  list(SORT files)
  list(TRANSFORM files PREPEND "${folder}/" OUTPUT_VARIABLE inputs)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --mtime=2024-01-01 -- ${files}
    WORKING_DIRECTORY ${folder}
    DEPENDS ${inputs}
    COMMENT "Zipping ${folder}"
    VERBATIM)
endfunction()

# The shipped skin (skin/): zipped at build time and embedded into a program as the resource
# "IDR_SKIN" of type "SKIN" with vesk_embed_skin(<target>).
set(VESK_SKIN_ZIP ${PROJECT_BINARY_DIR}/skin.zip)
vesk_zip_folder(${VESK_SKIN_ZIP} ${PROJECT_SOURCE_DIR}/skin)
add_custom_target(vesk_skin_zip DEPENDS ${VESK_SKIN_ZIP})

function(vesk_embed_skin target)
  add_dependencies(${target} vesk_skin_zip)
  vesk_embed_resources(${target} "IDR_SKIN" "SKIN" ${VESK_SKIN_ZIP})
endfunction()
