// Catching a thread at a chosen system call, for tests of what another program may do at that very moment:
// a seccomp filter on one thread of the test (no other thread sees it) that stops the call until the test
// has acted and then lets the system run it, or that makes the system answer it with an error.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace jaravel::testing {

// Every call that renames a file.
inline const std::initializer_list<long> renameCalls = {__NR_rename, __NR_renameat, __NR_renameat2};

// Filters the calling thread alone: each of `calls` gives `action` (SECCOMP_RET_USER_NOTIF,
// SECCOMP_RET_ERRNO | error). Returns what seccomp returns: the listener with
// SECCOMP_FILTER_FLAG_NEW_LISTENER, 0 without, -1 when refused.
inline int filterCalls(std::initializer_list<long> calls, std::uint32_t action, unsigned flags) {
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    const auto count = static_cast<unsigned char>(calls.size());
    unsigned char index = 0;
    for (const long call : calls)
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call),
                                  static_cast<unsigned char>(count - index++), 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &program));
}

// Runs `work` on a thread of its own, stopping its first call of `calls` until `interfere` has run on this
// thread, then letting that call (and every later one) go on as the system does it. Returns the message of
// what `work` threw, empty when it threw nothing; `interfered` says whether `work` came to such a call at
// all. nullopt: the system offers no such watch.
inline std::optional<std::string> runStoppedAt(std::initializer_list<long> calls,
                                               const std::function<void()>& work,
                                               const std::function<void()>& interfere, bool& interfered) {
    interfered = false;
    seccomp_notif_sizes sizes{};
    if (::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0)
        return std::nullopt;
    std::promise<int> listening;
    std::future<int> listener = listening.get_future();
    std::atomic<bool> finished = false;
    std::string error;
    std::thread working([&] {
        const int fd = filterCalls(calls, SECCOMP_RET_USER_NOTIF, SECCOMP_FILTER_FLAG_NEW_LISTENER);
        listening.set_value(fd);
        if (fd >= 0) {
            try {
                work();
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        finished = true;
    });
    const int fd = listener.get();
    if (fd < 0) {
        working.join();
        return std::nullopt;
    }
    std::vector<char> request(std::max<std::size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
    std::vector<char> response(std::max<std::size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
    while (!finished) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        std::fill(request.begin(), request.end(), 0);
        auto* call = reinterpret_cast<seccomp_notif*>(request.data());
        if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, call) != 0)
            continue;
        if (!interfered) {
            interfered = true;
            interfere();
        }
        std::fill(response.begin(), response.end(), 0);
        auto* answer = reinterpret_cast<seccomp_notif_resp*>(response.data());
        answer->id = call->id;
        answer->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, answer);
    }
    working.join();
    ::close(fd);
    return error;
}

} // namespace jaravel::testing
