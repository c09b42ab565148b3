// Whole-process comparison of the batch command against its floor: each round runs both programs once, in
// alternating order, and reads their CPU time (user + system) and peak resident memory from wait4(). The
// ratios are paired per round (program / floor) and their median is printed, beside each program's own
// medians. With --throughput N, the program is then run N times, two processes at a time, each on its own
// copy of the project, and the evaluations per second are printed.
//
//   batch_driver [--runs R] [--warmup W] [--csv FILE] --project P [--throughput N --slot-projects P0 P1]
//                PROGRAM ARGS... -- FLOOR ARGS...
//
// In the arguments "{}" stands for the project: P in the paired rounds, each slot's own copy (P0, P1) in
// the throughput run, so that the two processes never wait for each other's project lock.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

struct Sample {
    double cpuMs = 0;
    long peakKiB = 0;
};

using Command = std::vector<std::string>;

pid_t launch(const Command& command) {
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        // The programs' own output is not measured: it goes nowhere.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (const std::string& a : command)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

Sample finish(pid_t pid, const Command& command) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "batch_driver: %s failed (status %d)\n", command[0].c_str(), status);
        std::exit(1);
    }
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss};
}

Sample run(const Command& command) {
    return finish(launch(command), command);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Command withProject(Command command, const std::string& project) {
    for (std::string& a : command)
        if (a == "{}")
            a = project;
    return command;
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "uso: batch_driver [--runs R] [--warmup W] [--csv ARQUIVO] --project P "
                         "[--throughput N --slot-projects P0 P1] PROGRAMA ARGS... -- PISO ARGS...\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 40;
    int warmup = 3;
    int throughput = 0;
    std::string csv;
    std::string project;
    std::string slots[2];
    Command program;
    Command floor;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0 && argv[i][2] != '\0'; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            usage();
        if (option == "--runs")
            runs = std::atoi(argv[++i]);
        else if (option == "--warmup")
            warmup = std::atoi(argv[++i]);
        else if (option == "--throughput")
            throughput = std::atoi(argv[++i]);
        else if (option == "--csv")
            csv = argv[++i];
        else if (option == "--project")
            project = argv[++i];
        else if (option == "--slot-projects" && i + 2 < argc) {
            slots[0] = argv[++i];
            slots[1] = argv[++i];
        } else
            usage();
    }
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        program.push_back(argv[i]);
    for (++i; i < argc; ++i)
        floor.push_back(argv[i]);
    if (runs < 1 || program.empty() || floor.empty() || project.empty() ||
        (throughput > 0 && slots[1].empty()))
        usage();
    const Command a = withProject(program, project);
    const Command b = withProject(floor, project);

    for (int w = 0; w < warmup; ++w) {
        run(a);
        run(b);
    }
    std::vector<Sample> as;
    std::vector<Sample> bs;
    for (int r = 0; r < runs; ++r) {
        // Alternating order, so that neither program always runs on the other's warm caches.
        if (r % 2 == 0) {
            as.push_back(run(a));
            bs.push_back(run(b));
        } else {
            bs.push_back(run(b));
            as.push_back(run(a));
        }
    }
    std::vector<double> aCpu, bCpu, aMem, bMem, cpuRatio, memRatio;
    for (int r = 0; r < runs; ++r) {
        aCpu.push_back(as[r].cpuMs);
        bCpu.push_back(bs[r].cpuMs);
        aMem.push_back(double(as[r].peakKiB));
        bMem.push_back(double(bs[r].peakKiB));
        // CPU times are counted in clock ticks of the kernel; a round where the floor shows none is left out
        // of the CPU ratio rather than dividing by zero.
        if (bs[r].cpuMs > 0)
            cpuRatio.push_back(as[r].cpuMs / bs[r].cpuMs);
        memRatio.push_back(double(as[r].peakKiB) / double(bs[r].peakKiB));
    }
    if (!csv.empty()) {
        if (FILE* out = std::fopen(csv.c_str(), "w")) {
            std::fprintf(out, "round,program_cpu_ms,program_peak_kib,floor_cpu_ms,floor_peak_kib\n");
            for (int r = 0; r < runs; ++r)
                std::fprintf(out, "%d,%.3f,%ld,%.3f,%ld\n", r + 1, as[r].cpuMs, as[r].peakKiB, bs[r].cpuMs,
                             bs[r].peakKiB);
            std::fclose(out);
        }
    }
    std::printf("   program: cpu %.2f ms, peak %.0f KiB (medians of %d rounds)\n", median(aCpu), median(aMem),
                runs);
    std::printf("   floor:   cpu %.2f ms, peak %.0f KiB\n", median(bCpu), median(bMem));
    std::printf("   paired ratio program/floor: cpu %.2fx (%zu rounds), peak memory %.2fx\n",
                cpuRatio.empty() ? 0.0 : median(cpuRatio), cpuRatio.size(), median(memRatio));

    if (throughput > 0) {
        const auto start = std::chrono::steady_clock::now();
        pid_t running[2] = {0, 0};
        Command slotCommand[2] = {withProject(program, slots[0]), withProject(program, slots[1])};
        for (int n = 0; n < throughput; ++n) {
            const int slot = n % 2;
            if (running[slot])
                finish(running[slot], slotCommand[slot]);
            running[slot] = launch(slotCommand[slot]);
        }
        for (int slot = 0; slot < 2; ++slot)
            if (running[slot])
                finish(running[slot], slotCommand[slot]);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("   throughput: %d evaluations, two at a time: %.1f projects/s\n", throughput,
                    throughput / seconds);
    }
    return 0;
}
