// Single-instance guard on Linux: a unix socket bound to the abstract name
// "K_OPENGL_SCREENSAVER.<uid>".
//
// One mechanism for every launch of the same user on the machine (within one network
// namespace), whatever its environment: the name needs no directory and leaves no file
// behind, and the kernel frees it when the process ends, however it ends. The descriptor is
// close-on-exec, so programs we start never inherit the guard.
//
// Abstract names have no owner or permissions: any user may bind any name. So the holder
// listens on its socket, and a launch that finds the name taken connects to it and asks the
// kernel who listens (SO_PEERCRED). Only a holder of this user stops the launch; another
// user's, or a socket that does not listen or cannot take a connection, never does.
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

// Whether the socket listening on `address` belongs to a process of this user. Nobody
// accepts these connections: each waits in the holder's queue until the holder ends.
bool heldByThisUser(const sockaddr_un& address, socklen_t length) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    bool same = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        ucred holder{};
        socklen_t size = sizeof(holder);
        same = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &holder, &size) == 0 &&
               size == sizeof(holder) && holder.uid == getuid();
    }
    close(fd);
    return same;
}

}  // namespace

namespace platform {

bool acquireSingleInstance() {
    if (gGuardDescriptor >= 0) {
        return false;  // held already, by this very process: the name exists
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Abstract namespace: a leading zero byte, then the name (not zero-terminated).
    char name[sizeof(address.sun_path) - 1];
    const int length = std::snprintf(name, sizeof(name), "%s.%lu", kGuardName,
                                     static_cast<unsigned long>(getuid()));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(name)) {
        return true;
    }
    std::memcpy(address.sun_path + 1, name, static_cast<std::size_t>(length));
    const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                                      static_cast<std::size_t>(length));
    // Two tries: a holder may end between our bind and our look at it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return true;  // a guard that cannot be made never blocks a launch
        }
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), addressLength) == 0) {
            // Listening lets later launches see whose guard it is; a guard that cannot
            // listen is still held.
            listen(fd, SOMAXCONN);
            gGuardDescriptor = fd;
            return true;
        }
        const bool taken = errno == EADDRINUSE;
        close(fd);
        if (!taken) {
            return true;
        }
        if (heldByThisUser(address, addressLength)) {
            return false;
        }
    }
    return true;  // the name is held, but not by this user: run unguarded
}

}  // namespace platform
