vesk_fuzz_target(manifest_load LIBS vesk_app)
