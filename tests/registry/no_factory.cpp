// A shared library that is no server: it lacks every entry point, so the
// registry must report which one is missing instead of failing blindly.
extern "C" __attribute__((visibility("default"))) int vornTestNotAServer(void) { return 42; }
