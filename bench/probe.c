/* probe: start a command and time its first top-level window on the X server.
 *
 * Measures, for one run of COMMAND:
 *   map_ms    exec (just before fork) to the MapNotify of the command's first top-level window
 *   first_ms  exec to the first DAMAGE report on that window after its map
 *   paint_ms  exec to the last DAMAGE report on that window before a quiet period (see below)
 *   cpu_ms    user+sys CPU of the command (wait4 rusage, covers the command and any children it
 *             reaped itself) from exec to its end
 *   maxrss_kb peak resident set of the command (wait4 ru_maxrss)
 *
 * Which window: every window created as a child of the root window that is not override-redirect
 * becomes a candidate (the probe watches the root with SubstructureNotifyMask). A candidate is the
 * command's window when, at its MapNotify, its _NET_WM_PID property names the command or one of
 * its descendants; a window without _NET_WM_PID (raw Xlib, Xt) is attributed with the X-Resource
 * extension (XResQueryClientIds, the pid of the client that created it). The line says which
 * (pidsrc=netwm or pidsrc=xres).
 *
 * End of the first painting: a Damage object (XDamageReportRawRectangles) is created on every
 * candidate when it is created, so that no drawing after the map can be missed. After the map the
 * first painting is taken as finished at the last damage report that is followed by QUIET ms
 * without any (default 300). Damage on a window covers drawing into its child windows too.
 * Under load a window manager can map the window before the probe has selected its events; the
 * probe then finds it mapped when it looks, says late=1, and takes the map time from then.
 *
 * The command is then ended with SIGTERM (or WM_DELETE_WINDOW with -w, SIGTERM 3 s later if it
 * is still there) and reaped with wait4.
 *
 * Optional, after the first painting:
 *   -i SEC       idle for SEC seconds: voluntary/involuntary context switches of all the
 *                command's threads (from /proc/PID/task/T/status) before and after
 *   -s FILE      then run `strace -c -f -p PID -o FILE` for the same SEC seconds
 *   -x FILE      write the window's pixels as a PPM image to FILE (to compare looks)
 *   -k CMD       run the shell command CMD (with $WIN set to the window id) and wait for it
 *   -c X,Y       click at client coordinates X,Y with XTest, -n N times (default 5); the opener
 *                recorder (see recorder.c) writes its CLOCK_MONOTONIC start time to FILE (-o);
 *                the latency is taken from just before the button press is sent
 *
 * Output: one line of key=value pairs on stdout. Exit 0 when a window was found and painted.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_CAND 1024

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int ignore_x_errors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e; /* windows of other clients may vanish at any time */
    return 0;
}

static struct {
    Window w;
    Damage damage;
} cand[MAX_CAND];
static int ncand;

static Display* dpy;
static Atom a_net_wm_pid, a_wm_protocols, a_wm_delete;
static int damage_ev, damage_err;
static pid_t child;

static long window_pid_netwm(Window w)
{
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, a_net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &n,
                           &after, &data) == Success &&
        data && n == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data) XFree(data);
    return pid;
}

static long window_pid_xres(Window w)
{
    XResClientIdSpec query = {w, XRES_CLIENT_ID_PID_MASK};
    long num = 0;
    XResClientIdValue* ids = NULL;
    long pid = -1;
    if (XResQueryClientIds(dpy, 1, &query, &num, &ids) == Success) {
        for (long i = 0; i < num; i++)
            if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID) pid = XResGetClientPid(&ids[i]);
        XResClientIdsDestroy(num, ids);
    }
    return pid;
}

/* Is pid the child or one of its descendants? */
static int is_ours(long pid)
{
    for (int depth = 0; pid > 1 && depth < 32; depth++) {
        if (pid == child) return 1;
        char path[64], buf[512];
        snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        FILE* f = fopen(path, "r");
        if (!f) return 0;
        size_t len = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
        buf[len] = 0;
        char* p = strrchr(buf, ')');
        long ppid;
        if (!p || sscanf(p + 2, "%*c %ld", &ppid) != 1) return 0;
        pid = ppid;
    }
    return 0;
}

static void ctx_switches(pid_t pid, long* vol, long* invol, int* threads)
{
    char path[64];
    *vol = *invol = 0;
    *threads = 0;
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* d = opendir(path);
    if (!d) return;
    struct dirent* e;
    while ((e = readdir(d))) {
        if (e->d_name[0] == '.') continue;
        char sp[320], line[256];
        snprintf(sp, sizeof sp, "/proc/%d/task/%s/status", (int)pid, e->d_name);
        FILE* f = fopen(sp, "r");
        if (!f) continue;
        ++*threads;
        while (fgets(line, sizeof line, f)) {
            long v;
            if (sscanf(line, "voluntary_ctxt_switches: %ld", &v) == 1) *vol += v;
            if (sscanf(line, "nonvoluntary_ctxt_switches: %ld", &v) == 1) *invol += v;
        }
        fclose(f);
    }
    closedir(d);
}

/* Handle X events until `until_ms`; counts damage on `win` and returns the time of the last. */
static int pump(double until_ms, Window win, double* last_damage)
{
    int count = 0;
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == damage_ev + XDamageNotify) {
                XDamageNotifyEvent* de = (XDamageNotifyEvent*)&ev;
                if (de->drawable == win) {
                    count++;
                    *last_damage = now_ms();
                }
            }
        }
        double left = until_ms - now_ms();
        if (left <= 0) return count;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, (int)(left + 1));
    }
}

static void sleep_ms(double ms)
{
    struct timespec t = {(time_t)(ms / 1e3), (long)((ms - (time_t)(ms / 1e3) * 1e3) * 1e6)};
    while (nanosleep(&t, &t) && errno == EINTR) {
    }
}

static int supports_delete(Window w)
{
    Atom* protos = NULL;
    int n = 0, yes = 0;
    if (XGetWMProtocols(dpy, w, &protos, &n)) {
        for (int i = 0; i < n; i++)
            if (protos[i] == a_wm_delete) yes = 1;
        XFree(protos);
    }
    return yes;
}

static void send_delete(Window w)
{
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = a_wm_protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)a_wm_delete;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XFlush(dpy);
}

static void write_ppm(Window w, const char* path)
{
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy, w, &wa)) return;
    XImage* im = XGetImage(dpy, w, 0, 0, wa.width, wa.height, AllPlanes, ZPixmap);
    if (!im) return;
    FILE* f = fopen(path, "wb");
    if (f) {
        fprintf(f, "P6\n%d %d\n255\n", wa.width, wa.height);
        for (int y = 0; y < wa.height; y++)
            for (int x = 0; x < wa.width; x++) {
                unsigned long p = XGetPixel(im, x, y);
                unsigned char rgb[3] = {(unsigned char)((p & im->red_mask) >> 16),
                                        (unsigned char)((p & im->green_mask) >> 8),
                                        (unsigned char)(p & im->blue_mask)};
                fwrite(rgb, 1, 3, f);
            }
        fclose(f);
    }
    XDestroyImage(im);
}

/* A candidate window is mapped: is it the command's? */
static int consider(Window w, int have_xres, Window* win, const char** pidsrc, double* t_map)
{
    int known = 0;
    for (int i = 0; i < ncand; i++)
        if (cand[i].w == w) known = 1;
    if (!known) return 0;
    long pid = window_pid_netwm(w);
    *pidsrc = "netwm";
    if (pid <= 0 && have_xres) {
        pid = window_pid_xres(w);
        *pidsrc = "xres";
    }
    if (pid > 0 && is_ours(pid)) {
        *win = w;
        *t_map = now_ms();
        return 1;
    }
    *pidsrc = "none";
    return 0;
}

static void usage(void)
{
    fprintf(stderr,
            "usage: probe [-l LABEL] [-q QUIET_MS] [-t TIMEOUT_S] [-w] [-x PPM] [-k CMD]\n"
            "             [-i IDLE_S [-s STRACE]]\n"
            "             [-c X,Y [-n N] -o OPENER_LOG] -- COMMAND [ARGS...]\n");
    exit(2);
}

int main(int argc, char** argv)
{
    const char* label = "";
    double quiet = 300, timeout = 30, idle = 0;
    const char* strace_out = NULL;
    const char* opener_log = NULL;
    const char* shot = NULL;
    const char* keys_cmd = NULL;
    int use_delete = 0, click_x = -1, click_y = -1, nclicks = 5;
    int opt;
    while ((opt = getopt(argc, argv, "+l:q:t:wi:s:c:n:o:x:k:")) != -1) {
        switch (opt) {
        case 'l': label = optarg; break;
        case 'q': quiet = atof(optarg); break;
        case 't': timeout = atof(optarg); break;
        case 'w': use_delete = 1; break;
        case 'i': idle = atof(optarg); break;
        case 's': strace_out = optarg; break;
        case 'c':
            if (sscanf(optarg, "%d,%d", &click_x, &click_y) != 2) usage();
            break;
        case 'n': nclicks = atoi(optarg); break;
        case 'o': opener_log = optarg; break;
        case 'x': shot = optarg; break;
        case 'k': keys_cmd = optarg; break;
        default: usage();
        }
    }
    if (optind >= argc) usage();
    if (click_x >= 0 && !opener_log) usage();

    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "probe: cannot open display\n");
        return 2;
    }
    int xres_ev, xres_err, xtest_ev, xtest_err, maj, min;
    if (!XDamageQueryExtension(dpy, &damage_ev, &damage_err)) {
        fprintf(stderr, "probe: no DAMAGE extension\n");
        return 2;
    }
    int have_xres = XResQueryExtension(dpy, &xres_ev, &xres_err);
    int have_xtest = XTestQueryExtension(dpy, &xtest_ev, &xtest_err, &maj, &min);
    XSetErrorHandler(ignore_x_errors);
    a_net_wm_pid = XInternAtom(dpy, "_NET_WM_PID", False);
    a_wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    a_wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    int xfd = ConnectionNumber(dpy);
    double t0 = now_ms();
    child = fork();
    if (child < 0) {
        perror("probe: fork");
        return 2;
    }
    if (child == 0) {
        close(xfd);
        execvp(argv[optind], argv + optind);
        fprintf(stderr, "probe: cannot run %s: %s\n", argv[optind], strerror(errno));
        _exit(127);
    }

    Window win = None;
    const char* pidsrc = "none";
    double t_map = -1, t_last = -1, t_first = -1;
    int ndamage = 0, exited = 0, status = 0, late = 0;
    struct rusage ru;
    memset(&ru, 0, sizeof ru);

    /* Phase 1: wait for the window to be mapped and painted. */
    for (;;) {
        double t = now_ms();
        if (t - t0 > timeout * 1e3) break;
        if (win != None && t_last >= 0 && t - t_last >= quiet) break;
        if (win != None && t_last < 0 && late && t - t_map >= quiet) {
            t_last = t_first = t_map; /* painted before it was seen: count it as painted then */
            break;
        }
        if (wait4(child, &status, WNOHANG, &ru) == child) {
            exited = 1;
            break;
        }
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == CreateNotify && ev.xcreatewindow.parent == root &&
                !ev.xcreatewindow.override_redirect && ncand < MAX_CAND) {
                Window w = ev.xcreatewindow.window;
                XSelectInput(dpy, w, StructureNotifyMask);
                cand[ncand].w = w;
                cand[ncand].damage = XDamageCreate(dpy, w, XDamageReportRawRectangles);
                ncand++;
                /* A window manager may have mapped it (inside its frame) before our selection
                 * took effect: then no MapNotify comes, so look. */
                XWindowAttributes wa;
                if (win == None && XGetWindowAttributes(dpy, w, &wa) && wa.map_state != IsUnmapped &&
                    consider(w, have_xres, &win, &pidsrc, &t_map))
                    late = 1;
            } else if (ev.type == MapNotify && win == None &&
                       (ev.xmap.event == ev.xmap.window || ev.xmap.event == root)) {
                consider(ev.xmap.window, have_xres, &win, &pidsrc, &t_map);
            } else if (ev.type == damage_ev + XDamageNotify) {
                XDamageNotifyEvent* de = (XDamageNotifyEvent*)&ev;
                if (win != None && de->drawable == win) {
                    ndamage++;
                    t_last = now_ms();
                    if (t_first < 0) t_first = t_last;
                }
            }
        }
        double wait = 20;
        if (win != None && t_last >= 0) wait = quiet - (now_ms() - t_last) + 0.5;
        if (wait < 0) wait = 0;
        struct pollfd p = {xfd, POLLIN, 0};
        poll(&p, 1, (int)(wait < 20 ? wait + 0.999 : 20));
    }
    int painted = win != None && t_last >= 0;

    if (painted && !exited && shot) write_ppm(win, shot);

    /* Phase 2: optional idle observation. */
    long v0 = 0, iv0 = 0, v1 = 0, iv1 = 0;
    int threads = 0, idle_damage = 0;
    if (painted && !exited && idle > 0) {
        double dummy;
        ctx_switches(child, &v0, &iv0, &threads);
        idle_damage = pump(now_ms() + idle * 1e3, win, &dummy);
        ctx_switches(child, &v1, &iv1, &threads);
        if (strace_out) {
            pid_t s = fork();
            if (s == 0) {
                char pidbuf[32];
                snprintf(pidbuf, sizeof pidbuf, "%d", (int)child);
                int nul = open("/dev/null", 1);
                dup2(nul, 2);
                execlp("strace", "strace", "-c", "-f", "-p", pidbuf, "-o", strace_out, (char*)NULL);
                _exit(127);
            }
            pump(now_ms() + idle * 1e3, win, &dummy);
            kill(s, SIGINT);
            waitpid(s, NULL, 0);
        }
    }

    /* Phase 3: optional clicks. */
    char clicks[1024] = "";
    if (painted && !exited && click_x >= 0 && have_xtest) {
        int rx, ry;
        Window dummyw;
        double dummy;
        XTranslateCoordinates(dpy, win, root, click_x, click_y, &rx, &ry, &dummyw);
        XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
        XSync(dpy, False);
        pump(now_ms() + 100, win, &dummy);
        for (int i = 0; i < nclicks; i++) {
            unlink(opener_log);
            long long tc = now_ns();
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
            XFlush(dpy);
            double deadline = now_ms() + 5000;
            long long started = -1;
            while (now_ms() < deadline) {
                FILE* f = fopen(opener_log, "r");
                if (f) {
                    if (fscanf(f, "%lld", &started) != 1) started = -1;
                    fclose(f);
                    if (started > 0) break;
                }
                sleep_ms(0.2);
            }
            size_t len = strlen(clicks);
            if (started > 0)
                snprintf(clicks + len, sizeof clicks - len, "%s%.3f", i ? "," : "",
                         (started - tc) / 1e6);
            else
                snprintf(clicks + len, sizeof clicks - len, "%sNA", i ? "," : "");
            pump(now_ms() + 200, win, &dummy);
        }
    }

    /* Phase 4: optional command (keys for the keyboard check). */
    if (painted && !exited && keys_cmd) {
        char id[32];
        snprintf(id, sizeof id, "0x%lx", (unsigned long)win);
        setenv("WIN", id, 1);
        pid_t k = fork();
        if (k == 0) {
            close(xfd);
            execl("/bin/sh", "sh", "-c", keys_cmd, (char*)NULL);
            _exit(127);
        }
        int kst;
        while (waitpid(k, &kst, WNOHANG) == 0) {
            double dummy;
            pump(now_ms() + 5, win, &dummy);
        }
        double dummy;
        pump(now_ms() + 300, win, &dummy);
        if (wait4(child, &status, WNOHANG, &ru) == child) exited = 1;
    }

    /* End the command. */
    const char* ended = "exited";
    if (!exited) {
        if (use_delete && win != None && supports_delete(win)) {
            send_delete(win);
            ended = "delete";
        } else {
            kill(child, SIGTERM);
            ended = "sigterm";
        }
        double deadline = now_ms() + (use_delete ? 3000 : 10000);
        for (;;) {
            pid_t r = wait4(child, &status, WNOHANG, &ru);
            if (r == child) break;
            if (now_ms() > deadline) {
                kill(child, use_delete ? SIGTERM : SIGKILL);
                deadline = now_ms() + 10000;
                ended = use_delete ? "delete+sigterm" : "sigkill";
                use_delete = 0;
            }
            while (XPending(dpy)) {
                XEvent ev;
                XNextEvent(dpy, &ev);
            }
            sleep_ms(1);
        }
    }

    double cpu = ru.ru_utime.tv_sec * 1e3 + ru.ru_utime.tv_usec / 1e3 + ru.ru_stime.tv_sec * 1e3 +
                 ru.ru_stime.tv_usec / 1e3;
    printf("label=%s ok=%d pid=%d pidsrc=%s win=0x%lx map_ms=", label, painted, (int)child,
           pidsrc, (unsigned long)win);
    if (win != None) printf("%.3f", t_map - t0); else printf("NA");
    printf(" first_ms=");
    if (painted) printf("%.3f", t_first - t0); else printf("NA");
    printf(" paint_ms=");
    if (painted) printf("%.3f", t_last - t0); else printf("NA");
    printf(" late=%d damage=%d cpu_ms=%.1f user_ms=%.1f sys_ms=%.1f maxrss_kb=%ld ended=%s status=%d",
           late, ndamage, cpu, ru.ru_utime.tv_sec * 1e3 + ru.ru_utime.tv_usec / 1e3,
           ru.ru_stime.tv_sec * 1e3 + ru.ru_stime.tv_usec / 1e3, ru.ru_maxrss, ended, status);
    if (idle > 0)
        printf(" idle_s=%g threads=%d vcsw=%ld ivcsw=%ld idle_damage=%d", idle, threads, v1 - v0,
               iv1 - iv0, idle_damage);
    if (click_x >= 0) printf(" click_ms=%s", clicks[0] ? clicks : "NA");
    printf("\n");
    fflush(stdout);
    XCloseDisplay(dpy);
    return painted ? 0 : 1;
}
