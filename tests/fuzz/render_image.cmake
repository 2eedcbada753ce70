vesk_fuzz_target(render_image LIBS norui)
