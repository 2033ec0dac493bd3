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
// user's socket never does.
//
// The holder accepts and closes those connections on a thread of its own that does nothing
// else: the main loop (a GLFW program that may sit in a driver call for a long frame) never
// has to, and the listen queue never fills however many launches are refused.
//
// When the connection gives no answer, the socket bound to the name is looked up in
// /proc/net/unix and among the open descriptors of this user's processes:
// - the queue is full (EAGAIN): a holder that does not keep up is still a holder;
// - nothing listens yet (ECONNREFUSED): a holder of this user is between its bind and its
//   listen, so the launch asks again until it listens or a bounded wait runs out (then it
//   counts as held); the name may also have just been freed, so the bind is tried again.
// A socket of another user, or one that cannot be found, never stops the launch.
#include <dirent.h>
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Seconds on the system's monotonic clock, for the bounded wait at start (the run's clock does
// not exist yet).
double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr const char* kGuardName = "K_OPENGL_SCREENSAVER";
// How long a launch waits for a holder of this user that has bound the name but does not
// listen yet: far longer than the step between the two calls ever takes, short enough that
// a holder whose listen failed delays a refused launch only briefly.
constexpr double kListenWaitSeconds = 2.0;

// Held (never closed) for the life of the process; -1 while no guard is held.
int gGuardDescriptor = -1;

// Takes each connection of a refused launch off the listen queue and closes it. Runs with
// every signal blocked, so signals keep going to the main thread.
void* acceptAndClose(void* argument) {
    const int listener = *static_cast<const int*>(argument);
    while (true) {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            close(connection);
        } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            const timespec pause{0, 10 * 1000 * 1000};  // out of descriptors: try again soon
            nanosleep(&pause, nullptr);
        } else if (errno != EINTR && errno != ECONNABORTED) {
            return nullptr;  // the listener itself is unusable
        }
    }
}

void startAcceptThread() {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);  // the new thread inherits the full mask
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attributes, 64 * 1024);
        pthread_t thread;
        // Without the thread the guard still holds; refused launches then meet a queue
        // that fills, which they read as held (see above).
        pthread_create(&thread, &attributes, acceptAndClose, &gGuardDescriptor);
        pthread_attr_destroy(&attributes);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

enum class Holder { ThisUser, OtherUser, Unknown };

// Who holds the socket listening on `address`, as its connection tells: Unknown when the
// connection fails (errno tells why).
Holder askHolder(const sockaddr_un& address, socklen_t length) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return Holder::Unknown;
    }
    Holder holder = Holder::Unknown;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        ucred credentials{};
        socklen_t size = sizeof(credentials);
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
            size == sizeof(credentials)) {
            holder = credentials.uid == getuid() ? Holder::ThisUser : Holder::OtherUser;
        }
    }
    const int error = errno;
    close(fd);
    errno = error;
    return holder;
}

// The inodes of the sockets bound to the abstract `name`, with whether one of them listens.
struct BoundSockets {
    std::vector<unsigned long> inodes;
    bool listening = false;
};

BoundSockets boundTo(const std::string& name) {
    BoundSockets found;
    std::FILE* table = std::fopen("/proc/net/unix", "re");
    if (table == nullptr) {
        return found;
    }
    const std::string path = "@" + name;
    char line[512];
    std::fgets(line, sizeof(line), table);  // the header
    while (std::fgets(line, sizeof(line), table) != nullptr) {
        // "Num: RefCount Protocol Flags Type St Inode Path"
        char bound[256] = "";
        unsigned long flags = 0;
        unsigned long inode = 0;
        if (std::sscanf(line, "%*s %*s %*s %lx %*s %*s %lu %255s", &flags, &inode, bound) == 3 &&
            path == bound) {
            found.inodes.push_back(inode);
            found.listening = found.listening || (flags & 0x10000) != 0;  // accepting
        }
    }
    std::fclose(table);
    return found;
}

// Whether a process of this user (other than this one) has one of `inodes` open.
bool openByThisUser(const std::vector<unsigned long>& inodes) {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) {
        return false;
    }
    const std::string self = std::to_string(getpid());
    bool found = false;
    while (!found) {
        const dirent* process = readdir(processes);
        if (process == nullptr) {
            break;
        }
        const std::string pid = process->d_name;
        struct stat info {};
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == self || stat(("/proc/" + pid).c_str(), &info) != 0 ||
            info.st_uid != getuid()) {
            continue;
        }
        const std::string fdDir = "/proc/" + pid + "/fd";
        DIR* descriptors = opendir(fdDir.c_str());
        if (descriptors == nullptr) {
            continue;
        }
        while (const dirent* descriptor = readdir(descriptors)) {
            char target[64];
            const std::string link = fdDir + "/" + descriptor->d_name;
            const ssize_t size = readlink(link.c_str(), target, sizeof(target) - 1);
            if (size <= 0) {
                continue;
            }
            target[size] = '\0';
            unsigned long inode = 0;
            if (std::sscanf(target, "socket:[%lu]", &inode) == 1) {
                for (const unsigned long wanted : inodes) {
                    found = found || inode == wanted;
                }
            }
        }
        closedir(descriptors);
    }
    closedir(processes);
    return found;
}

void pauseBriefly() {
    const timespec pause{0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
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
    const double deadline = monotonicSeconds() + kListenWaitSeconds;
    while (true) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return true;  // a guard that cannot be made never blocks a launch
        }
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), addressLength) == 0) {
            // Listening lets later launches see whose guard it is; a guard that cannot
            // listen is still held.
            gGuardDescriptor = fd;
            if (listen(fd, SOMAXCONN) == 0) {
                startAcceptThread();
            }
            return true;
        }
        const bool taken = errno == EADDRINUSE;
        close(fd);
        if (!taken) {
            return true;
        }
        const Holder holder = askHolder(address, addressLength);
        if (holder != Holder::Unknown) {
            return holder == Holder::OtherUser;
        }
        const bool queueFull = errno == EAGAIN;
        const BoundSockets bound = boundTo(name);
        if (bound.inodes.empty()) {
            if (monotonicSeconds() >= deadline) {
                return true;
            }
            continue;  // the holder has just ended: the name is free to bind
        }
        if (!openByThisUser(bound.inodes)) {
            return true;  // another user's socket: run unguarded
        }
        if (queueFull || bound.listening || monotonicSeconds() >= deadline) {
            return false;  // a holder of this user, listening or late to
        }
        pauseBriefly();  // this user's holder between its bind and its listen
    }
}

}  // namespace platform
