// The Linux entry point: main's arguments into a Launch, then the shared main with the
// product's hooks (none).
#include "app/velmorant_main.h"
#include "app/x11_command_line.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<Launch> launch = launchFromArguments(argc, argv, &exitCode);
    return launch ? velmorantMain(*launch, RunHooks{}) : exitCode;
}
