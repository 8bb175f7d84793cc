// Sanitizer builds only: the GL driver, X11 and D-Bus libraries that SDL loads keep a
// few allocations until exit. They are theirs, not ours, so leak reports skip them.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libGL.so\nleak:swrast_dri.so\n"
         "leak:libgallium\nleak:libX11.so\nleak:libxcb.so\n";
}
#endif
