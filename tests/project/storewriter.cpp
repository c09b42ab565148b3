// Test helper: stores two table images over one file, alternately, until it is killed.
// Usage: paradox_store_writer [--die-before-rename N] TARGET IMAGE_A IMAGE_B
// Prints one line once the first store is done, so the test knows that storing is under way. With
// --die-before-rename, the store after the first N dies (SIGSYS) as it is about to rename its temporary
// file over the table: the moment where a kill strands that file, which a slow disk makes likely and a
// fast one rare.
#include "project/filestore.h"
#include "project/paradox.h"

#include <QFile>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

namespace {

QByteArray readAll(const char* path) {
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// From here on, any rename kills the process.
bool dieAtTheNextRename() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef __NR_rename
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rename, 3, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 3, 0),
#endif
#ifdef __NR_renameat
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 2, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 2, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    const rlimit noCore{0, 0}; // the death is planned: no core file
    ::setrlimit(RLIMIT_CORE, &noCore);
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

} // namespace

int main(int argc, char** argv) {
    long dieAfter = -1;
    if (argc == 6 && std::strcmp(argv[1], "--die-before-rename") == 0) {
        dieAfter = std::strtol(argv[2], nullptr, 10);
        argv += 2;
        argc -= 2;
    }
    if (argc != 4)
        return 2;
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QByteArray images[2] = {readAll(argv[2]), readAll(argv[3])};
    if (images[0].isEmpty() || images[1].isEmpty())
        return 2;
    try {
        for (long n = 0;; ++n) {
            if (n == dieAfter && !dieAtTheNextRename()) {
                std::fprintf(stderr, "seccomp: %s\n", std::strerror(errno));
                return 3;
            }
            jaravel::storeFileAtomically(target, images[n % 2], jaravel::systemStoreSync());
            if (n == 0) {
                std::puts("storing");
                std::fflush(stdout);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
