// A shared library that is no plug-in: it exports a function, but no control factory.
extern "C" __attribute__((visibility("default"))) int PlainLibraryVersion() { return 1; }
