# Compiled-in defaults of the run-time settings; upgrade.ini beside the executable
# and then VESK_* environment variables override them (see README).
set(VESK_LOCAL_SERVER_PORT 18731 CACHE STRING "Port of the bundled local update server")
set(VESK_DATA_SERVER "http://127.0.0.1:${VESK_LOCAL_SERVER_PORT}" CACHE STRING "Manifest server (scheme and host)")
set(VESK_DOWNLOAD_SERVER "http://127.0.0.1:${VESK_LOCAL_SERVER_PORT}" CACHE STRING "Download base address for relative package paths")
set(VESK_PRODUCT_SITE "https://www.vesk.example" CACHE STRING "Product web site")
set(VESK_MANIFEST_KEY "Lv7-qR2!mZ9@kW4.xB1:nT6^pF3_hJ8*cY5+dG0=sK2#uE7%" CACHE STRING "Manifest key text; its first 8 bytes are the DES key")
set(VESK_LOCALSTORAGE_ORIGIN "https://start.vesk.example" CACHE STRING "Seeded local-storage origin")
set(VESK_WINDOWS_CODE "31" CACHE STRING "Windows code the probe answers")
set(VESK_WOW64 "false" CACHE STRING "Whether the probe answers that the process runs under WOW64")
set(VESK_TRUSTED_CERTS "" CACHE STRING "PEM bundle of extra trusted roots for the signer check")
set(VESK_LAUNCHER "wine" CACHE STRING "Program that starts Windows executables")
set(VESK_VERSION "1.0.0.1" CACHE STRING "Product version of the upgrade executable")
set(VESK_WINDOW_BACKEND "auto" CACHE STRING "Window backend: auto (X11 when a display opens), x11 or offscreen")
