// Starting the program's other build: the file beside /proc/self/exe (symbolic links resolved,
// so a link in the PATH finds the real folder), run with execv.
#include "platform/posix/other_build.h"

#include <limits.h>
#include <unistd.h>

#include <string>

namespace platform::posix {

void startOtherBuild(const char* name, char** argv) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return;
    }
    const std::string path(self, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return;
    }
    const std::string other = path.substr(0, slash + 1) + name;
    if (access(other.c_str(), X_OK) != 0) {
        return;
    }
    execv(other.c_str(), argv);  // returns only on failure
}

}  // namespace platform::posix
