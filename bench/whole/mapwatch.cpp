// Starts a program and waits for the X server to map its first managed
// top-level window: a window whose _NET_WM_PID is the child's. Prints
// "<pid> <milliseconds from fork to MapNotify> <milliseconds the child spent
// on a CPU by then, all its threads>" and stays the child's parent
// until it ends, so the caller can measure the running program and then end
// it. Watching the server's own events, not polling, keeps the figure free of
// a poller's period.
//
// Usage: mapwatch [-e NAME=VALUE]... [-t SECONDS] -- program [args...]
// Exit status: the child's, or 2 when no window came in time.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long windowPid(Display *display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

// Time on a CPU of every thread of a process, as the scheduler counts it.
double cpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    double ns = 0;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        if (in >> onCpu)
            ns += onCpu;
    }
    closedir(dir);
    return ns / 1e6;
}

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0; // a window may be gone before we look at it
}

int waitChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> env;
    double timeoutS = 30;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "-e") == 0 && i + 1 < argc)
            env.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "-t") == 0 && i + 1 < argc)
            timeoutS = std::atof(argv[++i]);
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: mapwatch [-e NAME=VALUE]... [-t SECONDS] -- program [args...]\n");
        return 64;
    }
    char **program = argv + i + 1;

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "mapwatch: cannot open the display\n");
        return 64;
    }
    XSetErrorHandler(ignoreErrors);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Window root = DefaultRootWindow(display);
    // New top-level windows are announced on the root; their own map comes
    // later, after the window manager has reparented them.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        for (char *assignment : env)
            putenv(assignment);
        execvp(program[0], program);
        std::perror("mapwatch: exec");
        _exit(127);
    }

    const auto reportMapped = [&] {
        const double mapped = nowMs();
        std::printf("%d %.2f %.2f\n", static_cast<int>(child), mapped - start, cpuMs(child));
        std::fflush(stdout);
        XCloseDisplay(display);
        return waitChild(child);
    };
    const int fd = ConnectionNumber(display);
    const double deadline = start + timeoutS * 1e3;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
                !event.xcreatewindow.override_redirect) {
                const Window window = event.xcreatewindow.window;
                XSelectInput(display, window, StructureNotifyMask);
                // On a busy machine the window may be mapped before the watch
                // on it is in place, and its MapNotify never comes here.
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, window, &attributes) &&
                    attributes.map_state != IsUnmapped &&
                    windowPid(display, window, pidAtom) == child)
                    return reportMapped();
            } else if (event.type == MapNotify && event.xmap.event == event.xmap.window &&
                       windowPid(display, event.xmap.window, pidAtom) == child) {
                return reportMapped();
            }
        }
        const double left = deadline - nowMs();
        if (left <= 0)
            break;
        pollfd pfd{fd, POLLIN, 0};
        poll(&pfd, 1, static_cast<int>(left) + 1);
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "mapwatch: the program ended before mapping a window\n");
            return 2;
        }
    }
    std::fprintf(stderr, "mapwatch: no window of pid %d mapped in %.0f s\n",
                 static_cast<int>(child), timeoutS);
    kill(child, SIGTERM);
    waitChild(child);
    return 2;
}
