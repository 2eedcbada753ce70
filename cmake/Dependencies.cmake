find_package(Threads REQUIRED)
if(WIN32)
  # The Windows builds (cmake/toolchains/): zlib from the cross root, linked statically like the
  # rest; GoogleTest built from the sources Debian ships, with the cross compiler, into this build
  # tree. Only what the Windows build compiles so far is looked for.
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
  # No minizip is packaged for the cross compilers: its unzip part is compiled from third_party/,
  # as it is (third-party code).
  set(minizip_dir ${PROJECT_SOURCE_DIR}/third_party/minizip)
  add_library(vesk_minizip STATIC ${minizip_dir}/unzip.c ${minizip_dir}/ioapi.c)
  target_include_directories(vesk_minizip SYSTEM PUBLIC ${minizip_dir})
  target_link_libraries(vesk_minizip PUBLIC ZLIB::ZLIB)
  target_compile_options(vesk_minizip PRIVATE -w)
  if(NOT VESK_FUZZ)
    set(INSTALL_GTEST OFF CACHE BOOL "GoogleTest is built for the tests only" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
else()
  find_package(PkgConfig REQUIRED)
  find_package(OpenSSL 3 REQUIRED)
  find_package(CURL REQUIRED)
  find_package(pugixml REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(X11 REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  add_library(vesk_minizip INTERFACE)
  target_link_libraries(vesk_minizip INTERFACE PkgConfig::MINIZIP ZLIB::ZLIB)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
  pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  if(NOT VESK_FUZZ)
    find_package(GTest REQUIRED)
  endif()
  if(NOT VESK_FUZZ)
    find_package(SQLite3 REQUIRED)
  endif()
endif()

# stb_image's PNG decoder, one header. A cross build must not search the host's /usr/include, so
# the Windows build takes a copy of that one header into its build tree; on Linux the header lies in
# the compiler's own search path.
find_file(VESK_STB_IMAGE_HEADER stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
add_library(Stb::Image INTERFACE IMPORTED)
if(CMAKE_CROSSCOMPILING)
  configure_file(${VESK_STB_IMAGE_HEADER} ${CMAKE_BINARY_DIR}/stb/stb/stb_image.h COPYONLY)
  set_target_properties(Stb::Image PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/stb)
endif()
