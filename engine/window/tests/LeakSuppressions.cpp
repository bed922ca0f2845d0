// The system's display libraries (D-Bus, X11, Mesa's software renderer and its
// code generator) keep allocations for the life of the process; the tests open
// and draw with the leak checker paused (WindowTestSupport.h), and these
// suppressions cover what those libraries allocate later from named frames.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n";
}
