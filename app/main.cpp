// The Linux entry point: the shared main with the product's hooks (none).
#include "app/velmorant_main.h"

int main(int argc, char** argv) {
    return velmorantMain(EntryArgs::fromArguments(argc, argv), RunHooks{});
}
