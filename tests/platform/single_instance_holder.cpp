// Test helper: takes the single-instance guard in a process of its own.
//
//   single_instance_holder          acquire, print "1" or "0", wait until stdin closes
//   single_instance_holder --exec   acquire, print, then exec itself as --wait: the same
//                                   process lives on, but without the guard's descriptor
//   single_instance_holder --wait   print "waiting", wait until stdin closes
//   single_instance_holder --twice  acquire twice, print both answers, wait until stdin closes
//   single_instance_holder --bind NAME [--no-listen]
//                                   bind a unix socket to the abstract NAME (and listen on
//                                   it), print "bound", wait until stdin closes
//
// A first argument --as UID first turns the helper into that user (as root only; it prints
// "cannot become UID" and exits 3 otherwise), so a test can hold names as another user.
// The wait is bounded by an alarm, so a forgotten helper never outlives the test for long.
#include <grp.h>
#include <pwd.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

void waitForStdinToClose() {
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0) {
    }
}

}  // namespace

// Binds a socket to the abstract `name`, as any program of any user can.
bool bindAbstract(const char* name, bool listening) {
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
           (!listening || listen(fd, 1) == 0);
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
    if (argc > 2 && std::strcmp(argv[1], "--bind") == 0) {
        const bool listening = !(argc > 3 && std::strcmp(argv[3], "--no-listen") == 0);
        std::printf("%s\n", bindAbstract(argv[2], listening) ? "bound" : "bind failed");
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
