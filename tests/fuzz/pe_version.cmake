vesk_fuzz_target(pe_version LIBS vesk_platform)
