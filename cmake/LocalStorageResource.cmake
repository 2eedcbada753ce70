# vesk_embed_localstorage(<target>): embeds the local-storage database that the "-localstorage" mode
# writes into the browser's profile, as resource "#202" of type "LOCALSTORAGE".
# resources/make_localstorage_template.py rebuilds the file.
function(vesk_embed_localstorage target)
  vesk_embed_resources(${target} "#202" "LOCALSTORAGE" ${PROJECT_SOURCE_DIR}/resources/localstorage_template.db)
endfunction()
