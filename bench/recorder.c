/* A stand-in for xdg-open that records when it was started. Built statically (little to load)
 * and put first on PATH as "xdg-open". It writes one line to $BENCH_OPENER_LOG:
 * CLOCK_MONOTONIC ns, CLOCK_REALTIME ns, then its arguments, the current folder and the
 * variables a start-up trick could leak (XMODIFIERS, XCOMPOSEFILE, LC_ALL, ...). The line is
 * written to a temporary name and renamed, so a reader never sees half of it. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    struct timespec mono, real;
    clock_gettime(CLOCK_MONOTONIC, &mono);
    clock_gettime(CLOCK_REALTIME, &real);
    const char* log = getenv("BENCH_OPENER_LOG");
    if (!log) return 0;
    char tmp[4096], cwd[4096];
    snprintf(tmp, sizeof tmp, "%s.tmp%d", log, (int)getpid());
    FILE* f = fopen(tmp, "w");
    if (!f) return 1;
    fprintf(f, "%lld %lld", mono.tv_sec * 1000000000LL + mono.tv_nsec,
            real.tv_sec * 1000000000LL + real.tv_nsec);
    for (int i = 1; i < argc; i++) fprintf(f, " %s", argv[i]);
    fprintf(f, " cwd=%s", getcwd(cwd, sizeof cwd) ? cwd : "?");
    static const char* const watched[] = {"XMODIFIERS", "XCOMPOSEFILE", "LC_ALL", "LC_CTYPE",
                                          "LANG", "FONTCONFIG_FILE", "FONTCONFIG_PATH"};
    for (unsigned i = 0; i < sizeof watched / sizeof *watched; i++) {
        const char* v = getenv(watched[i]);
        fprintf(f, " %s=%s", watched[i], v ? v : "(unset)");
    }
    fputc('\n', f);
    fclose(f);
    rename(tmp, log);
    return 0;
}
