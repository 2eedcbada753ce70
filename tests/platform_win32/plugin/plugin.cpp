// A library that the tests load at run time: one exported function, and resources and a version
// record of its own, compiled into it by windres.
extern "C" __declspec(dllexport) int vesk_test_plugin_answer() { return 42; }
