// The release links FLTK statically, and FLTK's colour code calls log() and
// pow(). glibc 2.29 gave both a new symbol version (the same functions
// without the old error-handling mode), so a program linked against any
// glibc since then needs 2.29 to start, above the release's floor. The
// linker sends FLTK's calls here (-Wl,--wrap=log,--wrap=pow, set with this
// file in vcl/fltk/CMakeLists.txt), and these call the first version of each,
// which every glibc of this processor has (DIVIROZOVO_GLIBC_FIRST names it,
// "GLIBC_2.2.5" on x86_64).
extern "C" {
double divirozovo_first_log(double);
double divirozovo_first_pow(double, double);
__asm__(".symver divirozovo_first_log, log@" DIVIROZOVO_GLIBC_FIRST);
__asm__(".symver divirozovo_first_pow, pow@" DIVIROZOVO_GLIBC_FIRST);

double __wrap_log(double x) { return divirozovo_first_log(x); }
double __wrap_pow(double x, double y) { return divirozovo_first_pow(x, y); }
}
