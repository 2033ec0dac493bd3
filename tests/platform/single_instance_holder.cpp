// Test helper: takes the single-instance guard in a process of its own.
//
//   single_instance_holder          acquire, print "1" or "0", wait until stdin closes
//   single_instance_holder --exec   acquire, print, then exec itself as --wait: the same
//                                   process lives on, but without the guard's descriptor
//   single_instance_holder --wait   print "waiting", wait until stdin closes
//   single_instance_holder --twice  acquire twice, print both answers, wait until stdin closes
//   single_instance_holder --repeat N
//                                   acquire N times in a row, print how many answered 1,
//                                   wait until stdin closes
//   single_instance_holder --bind NAME [--no-listen | --full]
//                                   bind a unix socket to the abstract NAME (and listen on
//                                   it; with --full, fill its listen queue with connections
//                                   nobody accepts), print "bound", wait until stdin closes
//
// A first argument --as UID first turns the helper into that user (as root only; it prints
// "cannot become UID" and exits 3 otherwise), so a test can hold names as another user.
// Then --slow-listen MS makes every listen() of the process start MS milliseconds late, so
// that a test can meet a holder between its bind and its listen.
// The wait is bounded by an alarm, so a forgotten helper never outlives the test for long.
#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

long gListenDelayMs = 0;

void waitForStdinToClose() {
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0) {
    }
}

}  // namespace

// Stands in for the C library's listen() in this program (the guard's code linked into it
// calls this one): the system call, after the delay --slow-listen asked for.
extern "C" int listen(int fd, int backlog) noexcept {
    if (gListenDelayMs > 0) {
        const timespec delay{gListenDelayMs / 1000, (gListenDelayMs % 1000) * 1000000};
        nanosleep(&delay, nullptr);
    }
    return static_cast<int>(syscall(SYS_listen, fd, backlog));
}

// Connects to `address` without waiting until the listen queue refuses more; the
// connections stay open and unaccepted.
bool fillQueue(const sockaddr_un& address, socklen_t size) {
    for (int connections = 0; connections < 100000; ++connections) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            return false;
        }
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
            const bool full = errno == EAGAIN;
            close(fd);
            return full;
        }
    }
    return false;
}

// Binds a socket to the abstract `name`, as any program of any user can.
bool bindAbstract(const char* name, bool listening, bool full) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::strlen(name);
    if (fd < 0 || length + 1 > sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path + 1, name, length);
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    return bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
           (!listening || listen(fd, 1) == 0) && (!full || fillQueue(address, size));
}

int main(int argc, char** argv) {
    alarm(60);
    if (argc > 2 && std::strcmp(argv[1], "--as") == 0) {
        const auto uid = static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10));
        const passwd* user = getpwuid(uid);
        if (user == nullptr || setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 ||
            setuid(uid) != 0) {
            std::printf("cannot become %s\n", argv[2]);
            return 3;
        }
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc > 2 && std::strcmp(argv[1], "--slow-listen") == 0) {
        gListenDelayMs = std::strtol(argv[2], nullptr, 10);
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc > 2 && std::strcmp(argv[1], "--bind") == 0) {
        const bool listening = !(argc > 3 && std::strcmp(argv[3], "--no-listen") == 0);
        const bool full = argc > 3 && std::strcmp(argv[3], "--full") == 0;
        std::printf("%s\n", bindAbstract(argv[2], listening, full) ? "bound" : "bind failed");
        std::fflush(stdout);
        waitForStdinToClose();
        return 0;
    }
    const bool waitOnly = argc > 1 && std::strcmp(argv[1], "--wait") == 0;
    if (waitOnly) {
        std::printf("waiting\n");
        std::fflush(stdout);
        waitForStdinToClose();
        return 0;
    }
    if (argc > 2 && std::strcmp(argv[1], "--repeat") == 0) {
        const long launches = std::strtol(argv[2], nullptr, 10);
        long allowed = 0;
        for (long launch = 0; launch < launches; ++launch) {
            allowed += platform::acquireSingleInstance() ? 1 : 0;
        }
        std::printf("%ld\n", allowed);
        std::fflush(stdout);
        waitForStdinToClose();
        return 0;
    }
    std::printf("%d\n", platform::acquireSingleInstance() ? 1 : 0);
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "--twice") == 0) {
        std::printf("%d\n", platform::acquireSingleInstance() ? 1 : 0);
        std::fflush(stdout);
    }
    if (argc > 1 && std::strcmp(argv[1], "--exec") == 0) {
        char* const waitArgs[] = {argv[0], const_cast<char*>("--wait"), nullptr};
        execv("/proc/self/exe", waitArgs);
        return 1;
    }
    waitForStdinToClose();
    return 0;
}
