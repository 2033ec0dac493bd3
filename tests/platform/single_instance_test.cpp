// The single-instance guard across real processes: a holder process takes it, a second one
// is refused while the holder lives and let through once it has exited, been killed with
// SIGKILL, or replaced itself by exec. Launches with different environments meet the same
// guard, a second ask by the same process is refused, and no file is left anywhere. Across
// users: the name carries the user id, each user's guard stops only that user, and another
// user's process holding this user's name never stops a launch (as root only, with a
// helper that becomes "nobody"). Under abuse: thousands of refused launches in a row leave the
// guard working and the holder's listen queue empty, a full queue still refuses, a launch
// that meets a holder between its bind and its listen waits for it, and two launches racing
// never both hold the guard.
//
// Each case runs in a private network namespace, so the abstract socket name cannot meet a
// real screensaver or another test.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <stddef.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

constexpr int kTimeoutMs = 10000;

// One running single_instance_holder with pipes on its stdin and stdout.
class Holder {
  public:
    Holder(const char* argument, const char* runtimeDir)
        : Holder(argument != nullptr ? std::vector<std::string>{argument}
                                     : std::vector<std::string>{},
                 runtimeDir) {}

    Holder(std::vector<std::string> arguments, const char* runtimeDir) {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0) {
            return;
        }
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) {
                env.emplace_back(*e);
            }
        }
        if (runtimeDir != nullptr) {
            env.push_back(std::string("XDG_RUNTIME_DIR=") + runtimeDir);
        }
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string program = VELMORANT_HOLDER_PATH;
        std::vector<char*> argv{program.data()};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const int spawned =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        if (spawned != 0) {
            pid_ = -1;
        }
    }

    ~Holder() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        closeStdin();
        if (stdout_ >= 0) {
            close(stdout_);
        }
    }

    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool running() const { return pid_ > 0; }

    // The next line the holder printed, without its "\n"; "<timeout>" or "<eof>" otherwise.
    std::string readLine() {
        std::string line;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fd{stdout_, POLLIN, 0};
            const int ready = poll(&fd, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                return "<timeout>";
            }
            char c;
            const ssize_t got = read(stdout_, &c, 1);
            if (got <= 0) {
                return "<eof>";
            }
            if (c == '\n') {
                return line;
            }
            line.push_back(c);
        }
    }

    // Closes the holder's stdin so it exits normally; true when it exited with status 0.
    bool finish() {
        closeStdin();
        return reap() == 0;
    }

    // Kills the holder with SIGKILL; true when it died of that signal.
    bool killHard() {
        kill(pid_, SIGKILL);
        const int status = reap();
        return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

  private:
    void closeStdin() {
        if (stdin_ >= 0) {
            close(stdin_);
            stdin_ = -1;
        }
    }

    // Waits a bounded time for the holder to end; returns its wait status, or -1 when it
    // had to be killed.
    int reap() {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return status;
            }
            if (done < 0 && errno != EINTR) {
                pid_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
};

enum class Scope { RuntimeDir, NoRuntimeDir, MissingRuntimeDir, RelativeRuntimeDir };

std::ostream& operator<<(std::ostream& out, Scope scope) {
    switch (scope) {
        case Scope::RuntimeDir:
            return out << "RuntimeDir";
        case Scope::NoRuntimeDir:
            return out << "NoRuntimeDir";
        case Scope::MissingRuntimeDir:
            return out << "MissingRuntimeDir";
        case Scope::RelativeRuntimeDir:
            return out << "RelativeRuntimeDir";
    }
    return out;
}

class SingleInstanceGuard : public ::testing::TestWithParam<Scope> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmorant-guard-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        tempDir_ = pattern;
        switch (GetParam()) {
            case Scope::RuntimeDir:
                runtimeDir_ = tempDir_;
                break;
            case Scope::NoRuntimeDir:
                break;
            case Scope::MissingRuntimeDir:
                runtimeDir_ = tempDir_ + "/missing";
                break;
            case Scope::RelativeRuntimeDir:
                runtimeDir_ = "relative/dir";
                break;
        }
        if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            GTEST_SKIP() << "no private network namespace: " << std::strerror(errno);
        }
    }

    void TearDown() override {
        if (!tempDir_.empty()) {
            // The guard needs no file: the runtime directory is as empty as it was made.
            EXPECT_EQ(rmdir(tempDir_.c_str()), 0) << std::strerror(errno);
        }
    }

    const char* runtimeDir() const {
        return GetParam() == Scope::NoRuntimeDir ? nullptr : runtimeDir_.c_str();
    }

    std::string tempDir_;
    std::string runtimeDir_;
};

TEST_P(SingleInstanceGuard, RefusedWhileHeldAllowedAfterNormalExit) {
    Holder first(nullptr, runtimeDir());
    ASSERT_TRUE(first.running());
    ASSERT_EQ(first.readLine(), "1");
    {
        Holder second(nullptr, runtimeDir());
        EXPECT_EQ(second.readLine(), "0");
        EXPECT_TRUE(second.finish());
    }
    {
        Holder third(nullptr, runtimeDir());  // a refused launch must not have taken it over
        EXPECT_EQ(third.readLine(), "0");
        EXPECT_TRUE(third.finish());
    }
    ASSERT_TRUE(first.finish());

    Holder after(nullptr, runtimeDir());
    EXPECT_EQ(after.readLine(), "1");
    EXPECT_TRUE(after.finish());
}

TEST_P(SingleInstanceGuard, AllowedAfterTheHolderIsKilled) {
    Holder first(nullptr, runtimeDir());
    ASSERT_EQ(first.readLine(), "1");
    ASSERT_TRUE(first.killHard());

    Holder after(nullptr, runtimeDir());
    EXPECT_EQ(after.readLine(), "1");
    EXPECT_TRUE(after.finish());
}

TEST_P(SingleInstanceGuard, NotInheritedAcrossExec) {
    Holder first("--exec", runtimeDir());
    ASSERT_EQ(first.readLine(), "1");
    ASSERT_EQ(first.readLine(), "waiting");  // same process, new program image

    Holder after(nullptr, runtimeDir());
    EXPECT_EQ(after.readLine(), "1");
    EXPECT_TRUE(after.finish());
    EXPECT_TRUE(first.finish());
}

TEST_P(SingleInstanceGuard, OneGuardWhateverTheOtherLaunchesEnvironment) {
    // The holder runs in this case's environment; the others with and without a runtime dir.
    Holder first(nullptr, runtimeDir());
    ASSERT_EQ(first.readLine(), "1");
    const char* const others[] = {tempDir_.c_str(), nullptr};
    for (const char* other : others) {
        Holder second(nullptr, other);
        EXPECT_EQ(second.readLine(), "0") << (other != nullptr ? other : "no runtime dir");
        EXPECT_TRUE(second.finish());
    }
    EXPECT_TRUE(first.finish());
}

TEST_P(SingleInstanceGuard, ASecondAskBySameProcessIsRefused) {
    Holder holder("--twice", runtimeDir());
    ASSERT_EQ(holder.readLine(), "1");
    EXPECT_EQ(holder.readLine(), "0");
    EXPECT_TRUE(holder.finish());
}

INSTANTIATE_TEST_SUITE_P(Scopes, SingleInstanceGuard,
                         ::testing::Values(Scope::RuntimeDir, Scope::NoRuntimeDir,
                                           Scope::MissingRuntimeDir, Scope::RelativeRuntimeDir),
                         ::testing::PrintToStringParamName());

// Other users: each user's guard is its own (the name carries the user id), and a process
// of another user that takes this user's name never stops this user's launches.
class GuardAcrossUsers : public ::testing::Test {
  protected:
    void SetUp() override {
        if (unshare(CLONE_NEWNET) == 0) {
            return;
        }
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            GTEST_SKIP() << "no private network namespace: " << std::strerror(errno);
        }
        inUserNamespace_ = true;
    }

    // The uid of "nobody", for a helper to become; skips unless this test can do that.
    std::string otherUser() {
        const passwd* nobody = getpwnam("nobody");
        if (geteuid() != 0 || inUserNamespace_ || nobody == nullptr ||
            nobody->pw_uid == getuid()) {
            return {};
        }
        return std::to_string(nobody->pw_uid);
    }

    bool inUserNamespace_ = false;
};

std::string guardName(uid_t uid) {
    return "K_OPENGL_SCREENSAVER." + std::to_string(uid);
}

// The abstract names bound in this network namespace, as /proc/net/unix shows them ("@name").
std::vector<std::string> abstractNames() {
    std::vector<std::string> names;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);  // the header
    while (std::getline(table, line)) {
        const auto at = line.find(" @");
        if (at != std::string::npos) {
            names.push_back(line.substr(at + 1));
        }
    }
    return names;
}

TEST_F(GuardAcrossUsers, TheNameCarriesTheUserId) {
    Holder holder(nullptr, nullptr);
    ASSERT_EQ(holder.readLine(), "1");
    EXPECT_EQ(abstractNames(), std::vector<std::string>{"@" + guardName(getuid())});
    EXPECT_TRUE(holder.finish());
}

TEST_F(GuardAcrossUsers, AnotherUsersHolderOfThisUsersNameNeverBlocks) {
    const std::string other = otherUser();
    if (other.empty()) {
        GTEST_SKIP() << "needs root (outside a user namespace) to run a helper as nobody";
    }
    const std::pair<const char*, const char*> squats[] = {
        {"the other user listens", nullptr},
        {"the other user only binds", "--no-listen"},
        {"the other user's listen queue is full", "--full"},
    };
    for (const auto& [what, option] : squats) {
        SCOPED_TRACE(what);
        std::vector<std::string> args{"--as", other, "--bind", guardName(getuid())};
        if (option != nullptr) {
            args.emplace_back(option);
        }
        Holder squatter(args, nullptr);
        ASSERT_EQ(squatter.readLine(), "bound");
        for (int launch = 0; launch < 2; ++launch) {  // each runs, unguarded
            Holder mine(nullptr, nullptr);
            EXPECT_EQ(mine.readLine(), "1") << "launch " << launch;
            EXPECT_TRUE(mine.finish());
        }
        EXPECT_TRUE(squatter.finish());
    }
}

TEST_F(GuardAcrossUsers, EachUserHasAGuardOfItsOwn) {
    const std::string other = otherUser();
    if (other.empty()) {
        GTEST_SKIP() << "needs root (outside a user namespace) to run a helper as nobody";
    }
    Holder mine(nullptr, nullptr);
    ASSERT_EQ(mine.readLine(), "1");
    Holder theirs({"--as", other}, nullptr);
    EXPECT_EQ(theirs.readLine(), "1");  // this user's guard does not stop another user
    {
        Holder theirsAgain({"--as", other}, nullptr);
        EXPECT_EQ(theirsAgain.readLine(), "0");  // that user's own guard does
        EXPECT_TRUE(theirsAgain.finish());
    }
    {
        Holder mineAgain(nullptr, nullptr);
        EXPECT_EQ(mineAgain.readLine(), "0");  // and this user's still stops this user
        EXPECT_TRUE(mineAgain.finish());
    }
    EXPECT_TRUE(theirs.finish());
    EXPECT_TRUE(mine.finish());
}

// The guard under abuse, each case in a private network namespace.
class GuardUnderAbuse : public ::testing::Test {
  protected:
    void SetUp() override {
        if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            GTEST_SKIP() << "no private network namespace: " << std::strerror(errno);
        }
    }
};

// Whether a connection to the guard's name is taken at once (the listen queue has room),
// asked until `seconds` have passed.
bool queueHasRoom(double seconds) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = guardName(getuid());
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (true) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const bool connected =
            fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0;
        if (fd >= 0) {
            close(fd);
        }
        if (connected) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST_F(GuardUnderAbuse, ThousandsOfRefusedLaunchesLeaveItHeld) {
    // More refused launches than any listen queue holds (SOMAXCONN is 4096).
    Holder holder(nullptr, nullptr);
    ASSERT_EQ(holder.readLine(), "1");
    {
        Holder refused({"--repeat", "5000"}, nullptr);
        EXPECT_EQ(refused.readLine(), "0") << "launches that ran";
        EXPECT_TRUE(refused.finish());
    }
    {
        Holder next(nullptr, nullptr);
        EXPECT_EQ(next.readLine(), "0");
        EXPECT_TRUE(next.finish());
    }
    // The holder took every one of those connections off its queue.
    EXPECT_TRUE(queueHasRoom(5.0));
    EXPECT_TRUE(holder.finish());
}

TEST_F(GuardUnderAbuse, AFullListenQueueOfThisUserStillRefuses) {
    // A holder that does not keep up with its connections is still a holder.
    Holder squatter({"--bind", guardName(getuid()), "--full"}, nullptr);
    ASSERT_EQ(squatter.readLine(), "bound");
    for (int launch = 0; launch < 2; ++launch) {
        Holder mine(nullptr, nullptr);
        EXPECT_EQ(mine.readLine(), "0") << "launch " << launch;
        EXPECT_TRUE(mine.finish());
    }
    EXPECT_TRUE(squatter.finish());
}

TEST_F(GuardUnderAbuse, ALaunchBetweenTheHoldersBindAndListenIsRefused) {
    Holder first({"--slow-listen", "500"}, nullptr);
    ASSERT_TRUE(first.running());
    // The first has bound the name and sleeps before it listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (abstractNames().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(abstractNames(), std::vector<std::string>{"@" + guardName(getuid())});
    Holder second(nullptr, nullptr);
    EXPECT_EQ(second.readLine(), "0");
    EXPECT_EQ(first.readLine(), "1");
    EXPECT_TRUE(second.finish());
    EXPECT_TRUE(first.finish());
}

TEST_F(GuardUnderAbuse, TwoLaunchesRacingNeverBothHoldIt) {
    for (int race = 0; race < 100; ++race) {
        Holder one(nullptr, nullptr);
        Holder two(nullptr, nullptr);
        const std::string answers = one.readLine() + two.readLine();
        ASSERT_TRUE(answers == "10" || answers == "01") << "race " << race << ": " << answers;
        EXPECT_TRUE(one.finish());
        EXPECT_TRUE(two.finish());
    }
}

}  // namespace
