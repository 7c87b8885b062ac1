/* Starts a windowed program on the X display and prints, in milliseconds from the
 * moment before it is started, when its first top-level window was mapped and when
 * the program first drew into that window (the first frame a person sees), and the
 * processor time all its threads had used by then: "MAP FRAME CPU". The program is
 * then ended (SIGTERM) and waited for. On a busy machine the processor time varies
 * far less than the wall times.
 *
 * The drawing is seen through the X DAMAGE extension, watched on every window the
 * program creates on the root window; a window that is never mapped (Qt's client
 * leader) or that is override-redirect (menus, tooltips) does not count.
 *
 * Usage: first_frame [-t SECONDS] COMMAND [ARG...]   (DISPLAY names the server)
 * Exit status 0, or 1 when no frame came within the time limit (default 20 s). */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dirent.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double since(const struct timespec* start) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start->tv_sec) * 1e3 + (now.tv_nsec - start->tv_nsec) / 1e6;
}

/* Processor time of every thread of `pid` so far, in milliseconds (the scheduler's
 * nanosecond count); -1 when it cannot be read. */
static double cpuTime(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks) return -1;
    double total = 0;
    struct dirent* entry;
    while ((entry = readdir(tasks)) != NULL) {
        if (entry->d_name[0] == '.') continue;
        char stat[320];
        snprintf(stat, sizeof stat, "%s/%s/schedstat", path, entry->d_name);
        FILE* f = fopen(stat, "r");
        if (!f) continue;
        unsigned long long ns = 0;
        if (fscanf(f, "%llu", &ns) == 1) total += ns / 1e6;
        fclose(f);
    }
    closedir(tasks);
    return total;
}

enum { kMaxWindows = 64 };
static Window windows[kMaxWindows];
static int mapped[kMaxWindows];
static int count;

static int find(Window w) {
    for (int i = 0; i < count; ++i)
        if (windows[i] == w) return i;
    return -1;
}

/* Windows may vanish before this client gets to them; such errors are expected. */
static int ignoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char** argv) {
    double limit = 20.0;
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "-t") == 0) {
        limit = atof(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        fprintf(stderr, "usage: first_frame [-t SECONDS] COMMAND [ARG...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "first_frame: cannot open the display\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "first_frame: the display has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        _exit(127);
    }

    double mapTime = -1, frameTime = -1, cpu = -1;
    const int fd = ConnectionNumber(display);
    while (frameTime < 0 && since(&start) < limit * 1e3) {
        if (!XPending(display)) {
            struct pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, 50);
            if (waitpid(pid, NULL, WNOHANG) == pid) {
                fprintf(stderr, "first_frame: %s ended before its first frame\n", argv[first]);
                return 1;
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect && count < kMaxWindows) {
            windows[count] = event.xcreatewindow.window;
            mapped[count] = 0;
            ++count;
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify) {
            const int i = find(event.xmap.window);
            if (i >= 0) {
                mapped[i] = 1;
                if (mapTime < 0) mapTime = since(&start);
            }
        } else if (event.type == damageEvent + XDamageNotify) {
            const XDamageNotifyEvent* d = (const XDamageNotifyEvent*)&event;
            const int i = find(d->drawable);
            if (i >= 0 && mapped[i]) {
                frameTime = since(&start);
                cpu = cpuTime(pid);
            }
            XDamageSubtract(display, d->damage, None, None);
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    if (frameTime < 0) {
        fprintf(stderr, "first_frame: no frame from %s within %.0f s\n", argv[first], limit);
        return 1;
    }
    printf("%.1f %.1f %.1f\n", mapTime, frameTime, cpu);
    return 0;
}
