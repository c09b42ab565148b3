// Start-up timing from outside the program: starts each program in turn, watches the X server for the
// program's top-level window with the expected caption being mapped and then first drawn into, records the
// elapsed times, lets the event loop settle, reads the peak resident memory and kills the program.
// Programs run alternately (the order flips every round) so that load on the machine hits all of them
// alike. Nothing is added to the measured programs: everything is seen through the X server and /proc.
//
//   startup_driver [--runs N] [--warmup N] [--settle-ms N] [--timeout-ms N] [--csv FILE]
//                  NAME TITLE PROGRAM [NAME TITLE PROGRAM ...]
//
// PROGRAM is a path, optionally followed by arguments separated by blanks.
//
// The first program named is the one compared against the last (the floor) in the summary.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Program {
    std::string name;
    std::string title;
    std::string path;
};

struct Sample {
    double mappedMs = 0;  // process start to the window mapped
    double paintedMs = 0; // process start to the first drawing into the mapped window
    long hwmKiB = 0;      // VmHWM after the settle time
    long rssKiB = 0;      // VmRSS after the settle time
    double cpuMs = 0;     // user + system time of the whole run (start, settle)
};

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Windows vanish under us (the programs are killed): such errors are expected and ignored.
int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

std::optional<long> windowPid(Display* dpy, Window w) {
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

std::string windowTitle(Display* dpy, Window w) {
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

// VmHWM and VmRSS of a live process, in KiB.
std::pair<long, long> memoryOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long hwm = 0, rss = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            hwm = std::strtol(line.c_str() + 6, nullptr, 10);
        else if (line.rfind("VmRSS:", 0) == 0)
            rss = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return {hwm, rss};
}

class Watcher {
public:
    explicit Watcher(Display* dpy) : dpy_(dpy) {
        int error = 0;
        if (!XDamageQueryExtension(dpy_, &damageEvent_, &error)) {
            std::fprintf(stderr, "the X server has no DAMAGE extension\n");
            std::exit(2);
        }
        // The programs must not inherit this connection.
        fcntl(ConnectionNumber(dpy_), F_SETFD, FD_CLOEXEC);
        XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
        XSync(dpy_, False);
    }

    // Runs one program and measures it; nothing on failure (it ended early or never showed its window).
    std::optional<Sample> run(const Program& p, int settleMs, int timeoutMs) {
        drain();
        const double start = nowMs();
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return std::nullopt;
        }
        if (pid == 0) {
            // The programs' own chatter (toolkit warnings) would drown the summary.
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            // PROGRAM may carry arguments, separated by blanks.
            std::vector<std::string> words;
            std::istringstream line(p.path);
            for (std::string w; line >> w;)
                words.push_back(w);
            std::vector<char*> args;
            for (std::string& w : words)
                args.push_back(w.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }

        Sample s;
        Window target = None;
        bool painted = false;
        const double deadline = start + timeoutMs;
        while (!painted && nowMs() < deadline) {
            if (!waitForEvent(deadline))
                break;
            while (XPending(dpy_) && !painted) {
                XEvent e;
                XNextEvent(dpy_, &e);
                const double t = nowMs();
                if (e.type == CreateNotify && e.xcreatewindow.parent == DefaultRootWindow(dpy_)) {
                    // Watch every new top-level window for drawing; the one that counts is known at mapping.
                    damages_.push_back(
                        XDamageCreate(dpy_, e.xcreatewindow.window, XDamageReportRawRectangles));
                } else if (e.type == MapNotify && target == None) {
                    const Window w = e.xmap.window;
                    if (windowPid(dpy_, w) == static_cast<long>(pid) && windowTitle(dpy_, w) == p.title) {
                        target = w;
                        s.mappedMs = t - start;
                    }
                } else if (e.type == damageEvent_ + XDamageNotify) {
                    const auto* d = reinterpret_cast<XDamageNotifyEvent*>(&e);
                    // The server clears a newly mapped window itself; only drawing by the program counts,
                    // which comes after the window was reported mapped.
                    if (target != None && d->drawable == target) {
                        s.paintedMs = t - start;
                        painted = true;
                    }
                }
            }
        }

        bool alive = waitpid(pid, nullptr, WNOHANG) == 0;
        if (painted && alive) {
            // Let the event loop settle (deferred work after the first show runs now) before the peak.
            const double settleEnd = nowMs() + settleMs;
            while (nowMs() < settleEnd) {
                waitForEvent(settleEnd);
                drain();
            }
            alive = waitpid(pid, nullptr, WNOHANG) == 0;
            if (alive)
                std::tie(s.hwmKiB, s.rssKiB) = memoryOf(pid);
        }
        kill(pid, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        s.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        for (Damage d : damages_)
            XDamageDestroy(dpy_, d);
        damages_.clear();
        XSync(dpy_, False);
        drain();
        if (!painted || !alive || s.hwmKiB == 0) {
            std::fprintf(stderr, "%s: %s\n", p.name.c_str(),
                         !alive ? "ended before it was measured" : "window not shown in time");
            return std::nullopt;
        }
        return s;
    }

private:
    bool waitForEvent(double deadline) {
        if (XPending(dpy_))
            return true;
        pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
        const int ms = std::max(1, static_cast<int>(deadline - nowMs()));
        return poll(&fd, 1, ms) > 0;
    }

    void drain() {
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
        }
    }

    Display* dpy_;
    int damageEvent_ = 0;
    std::vector<Damage> damages_;
};

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(pos);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

template <typename F> std::vector<double> column(const std::vector<Sample>& samples, F f) {
    std::vector<double> v;
    for (const Sample& s : samples)
        v.push_back(f(s));
    return v;
}

void usage() {
    std::fprintf(stderr, "usage: startup_driver [--runs N] [--warmup N] [--settle-ms N] [--timeout-ms N] "
                         "[--csv FILE] NAME TITLE PROGRAM [NAME TITLE PROGRAM ...]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[]) {
    int runs = 30, warmup = 3, settleMs = 300, timeoutMs = 20000;
    std::string csvPath;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (a == "--runs")
            runs = std::stoi(value());
        else if (a == "--warmup")
            warmup = std::stoi(value());
        else if (a == "--settle-ms")
            settleMs = std::stoi(value());
        else if (a == "--timeout-ms")
            timeoutMs = std::stoi(value());
        else if (a == "--csv")
            csvPath = value();
        else {
            if (i + 2 >= argc)
                usage();
            programs.push_back({argv[i], argv[i + 1], argv[i + 2]});
            i += 2;
        }
    }
    if (programs.empty() || runs < 1)
        usage();

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);
    Watcher watcher(dpy);

    std::FILE* csv = csvPath.empty() ? nullptr : std::fopen(csvPath.c_str(), "w");
    if (csv)
        std::fprintf(csv, "round,program,mapped_ms,painted_ms,vmhwm_kib,vmrss_kib,cpu_ms\n");

    std::map<std::string, std::vector<Sample>> samples;
    std::vector<std::vector<double>> perRoundPainted(static_cast<std::size_t>(runs));
    int failures = 0;
    for (int round = -warmup; round < runs; ++round) {
        std::vector<std::size_t> order(programs.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = (round & 1) ? order.size() - 1 - k : k;
        std::map<std::string, Sample> thisRound;
        for (std::size_t k : order) {
            const Program& p = programs[k];
            const std::optional<Sample> s = watcher.run(p, settleMs, timeoutMs);
            if (!s) {
                ++failures;
                continue;
            }
            if (round < 0)
                continue; // warm-up: file cache, font cache
            samples[p.name].push_back(*s);
            thisRound[p.name] = *s;
            if (csv)
                std::fprintf(csv, "%d,%s,%.3f,%.3f,%ld,%ld,%.1f\n", round, p.name.c_str(), s->mappedMs,
                             s->paintedMs, s->hwmKiB, s->rssKiB, s->cpuMs);
        }
        // The paired ratio of this round (first program over the last) cancels slow drifts in the load.
        const std::string& first = programs.front().name;
        const std::string& last = programs.back().name;
        if (round >= 0 && programs.size() > 1 && thisRound.count(first) && thisRound.count(last))
            perRoundPainted[static_cast<std::size_t>(round)] = {thisRound[first].paintedMs /
                                                                thisRound[last].paintedMs};
    }
    if (csv)
        std::fclose(csv);

    std::printf("%-10s %4s  %-26s %-26s %-22s %-10s\n", "program", "n", "mapped ms med [p25-p75]",
                "painted ms med [p25-p75]", "VmHWM MiB med [min-max]", "CPU ms med");
    for (const Program& p : programs) {
        const std::vector<Sample>& v = samples[p.name];
        if (v.empty()) {
            std::printf("%-10s    0  (no successful run)\n", p.name.c_str());
            continue;
        }
        const auto mapped = column(v, [](const Sample& s) { return s.mappedMs; });
        const auto painted = column(v, [](const Sample& s) { return s.paintedMs; });
        const auto hwm = column(v, [](const Sample& s) { return static_cast<double>(s.hwmKiB) / 1024.0; });
        const auto cpu = column(v, [](const Sample& s) { return s.cpuMs; });
        std::printf(
            "%-10s %4zu  %7.1f [%6.1f-%6.1f]    %7.1f [%6.1f-%6.1f]    %6.1f [%5.1f-%5.1f]    %7.1f\n",
            p.name.c_str(), v.size(), quantile(mapped, 0.5), quantile(mapped, 0.25), quantile(mapped, 0.75),
            quantile(painted, 0.5), quantile(painted, 0.25), quantile(painted, 0.75), quantile(hwm, 0.5),
            quantile(hwm, 0), quantile(hwm, 1), quantile(cpu, 0.5));
    }
    if (programs.size() > 1) {
        const std::vector<Sample>& a = samples[programs.front().name];
        const std::vector<Sample>& b = samples[programs.back().name];
        if (!a.empty() && !b.empty()) {
            auto med = [](const std::vector<Sample>& v, auto f) { return quantile(column(v, f), 0.5); };
            auto mapped = [](const Sample& s) { return s.mappedMs; };
            auto painted = [](const Sample& s) { return s.paintedMs; };
            auto hwm = [](const Sample& s) { return static_cast<double>(s.hwmKiB); };
            auto cpu = [](const Sample& s) { return s.cpuMs; };
            std::vector<double> paired;
            for (const auto& r : perRoundPainted)
                if (!r.empty())
                    paired.push_back(r.front());
            std::printf("ratio %s/%s: mapped %.2fx, painted %.2fx (paired per round: %.2fx), VmHWM %.2fx, "
                        "CPU %.2fx\n",
                        programs.front().name.c_str(), programs.back().name.c_str(),
                        med(a, mapped) / med(b, mapped), med(a, painted) / med(b, painted),
                        paired.empty() ? 0.0 : quantile(paired, 0.5), med(a, hwm) / med(b, hwm),
                        med(a, cpu) / med(b, cpu));
        }
    }
    if (failures)
        std::printf("%d run(s) failed\n", failures);
    XCloseDisplay(dpy);
    return failures ? 1 : 0;
}
