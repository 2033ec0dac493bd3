// The program's one main, shared by the entry points: the product's (app/main.cpp on Linux,
// app/win_main.cpp on Windows) and the small ones of test and benchmark builds, which pass
// hooks of their own.
#pragma once

#include "app/run_hooks.h"

// What an entry point was started with, in one of two forms.
struct EntryArgs {
    // main's arguments (the Linux command line): X11 options around the screensaver switches;
    // the host window may also come from XSCREENSAVER_WINDOW.
    int argc = 0;
    char** argv = nullptr;
    // WinMain's command-line text (the part after the program's name); when set, argc and
    // argv are not read.
    const char* commandLine = nullptr;
    // WinMain's module instance and show-window code, for the About window.
    void* moduleInstance = nullptr;
    int showCode = 0;

    static EntryArgs fromArguments(int argc, char** argv) {
        EntryArgs args;
        args.argc = argc;
        args.argv = argv;
        return args;
    }
    static EntryArgs fromCommandLine(const char* commandLine, void* moduleInstance,
                                     int showCode) {
        EntryArgs args;
        args.commandLine = commandLine;
        args.moduleInstance = moduleInstance;
        args.showCode = showCode;
        return args;
    }
};

// Installs the exit handlers and the failure path's shutdown, reads the command line,
// then shows the About window or runs the screensaver (a run with `hooks`). Returns the
// process's exit code: 0, or 2 for a malformed X11 option.
int velmorantMain(const EntryArgs& args, const RunHooks& hooks);
