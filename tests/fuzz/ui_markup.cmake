vesk_fuzz_target(ui_markup LIBS norui)
