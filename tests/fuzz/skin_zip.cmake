vesk_fuzz_target(skin_zip LIBS norui)
