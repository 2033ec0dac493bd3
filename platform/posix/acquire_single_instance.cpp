// Single-instance guard on Linux: a unix socket bound to the abstract name
// "K_OPENGL_SCREENSAVER.<uid>".
//
// One mechanism for every launch of the same user on the machine (within one network
// namespace), whatever its environment: the name needs no directory and leaves no file
// behind, and the kernel frees it when the process ends, however it ends. The descriptor is
// close-on-exec, so programs we start never inherit the guard.
#include <errno.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr const char* kGuardName = "K_OPENGL_SCREENSAVER";

// Held (never closed) for the life of the process; -1 while no guard is held.
int gGuardDescriptor = -1;

}  // namespace

namespace platform {

bool acquireSingleInstance() {
    if (gGuardDescriptor >= 0) {
        return false;  // held already, by this very process: the name exists
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return true;  // a guard that cannot be made never blocks a launch
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Abstract namespace: a leading zero byte, then the name (not zero-terminated).
    char name[sizeof(address.sun_path) - 1];
    const int length = std::snprintf(name, sizeof(name), "%s.%lu", kGuardName,
                                     static_cast<unsigned long>(getuid()));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(name)) {
        close(fd);
        return true;
    }
    std::memcpy(address.sun_path + 1, name, static_cast<std::size_t>(length));
    const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                                      static_cast<std::size_t>(length));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), addressLength) == 0) {
        gGuardDescriptor = fd;
        return true;
    }
    const bool taken = errno == EADDRINUSE;
    close(fd);
    return !taken;
}

}  // namespace platform
