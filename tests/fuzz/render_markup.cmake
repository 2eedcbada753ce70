# The render tests' host (fonts, images of the test skin) plays the window, over the tests' surface.
add_library(fuzz_render_host STATIC ${PROJECT_SOURCE_DIR}/tests/render/render_support.cpp
                                    ${PROJECT_SOURCE_DIR}/tests/support/surface.cpp
                                    ${PROJECT_SOURCE_DIR}/tests/support/ui_app.cpp)
target_link_libraries(fuzz_render_host PUBLIC norui)
target_compile_definitions(fuzz_render_host PRIVATE VESK_RENDER_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/render")
vesk_fuzz_target(render_markup LIBS fuzz_render_host norui)
