// A host window for the end-to-end tests, as a screensaver daemon or a settings
// dialog would own one: a plain Xlib window that another process draws inside.
//
// Usage: x11_host X Y WIDTH HEIGHT
// Maps a magenta WIDTH x HEIGHT window at X, Y, prints its id ("0x...") on standard
// output once it is mapped, then reads commands from standard input, one a line, and
// answers each with "ok" once the server has done it:
//   resize W H   resizes the window
//   unmap, map   unmaps or maps the window
//   input        answers "input N": the key presses and button presses the window got
//                (from windows inside it too, which pass on the input they do not take)
//   destroy      destroys the window
// It ends on end of input (or when killed). Exit status 1 on bad arguments or no display.
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int inputEvents = 0;

void drainEvents(Display* display) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress || event.type == ButtonPress) {
            ++inputEvents;
        }
    }
}

void reply(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: x11_host X Y WIDTH HEIGHT\n");
        return 1;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "x11_host: bad size\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_host: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0xFF00FF;  // magenta: whatever is left uncovered shows
    attributes.override_redirect = True;     // placed exactly, with or without a manager
    attributes.event_mask = StructureNotifyMask | KeyPressMask | ButtonPressMask;
    Window window = XCreateWindow(
        display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == window) {
            break;
        }
    }
    std::printf("0x%lx\n", static_cast<unsigned long>(window));
    std::fflush(stdout);

    std::string pending;
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        drainEvents(display);
        if (poll(fds, 2, -1) < 0) {
            continue;
        }
        if ((fds[0].revents & (POLLIN | POLLHUP)) == 0) {
            continue;
        }
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof(buffer));
        if (n <= 0) {
            return 0;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            unsigned w = 0;
            unsigned h = 0;
            if (std::sscanf(line.c_str(), "resize %u %u", &w, &h) == 2 && w > 0 && h > 0) {
                XResizeWindow(display, window, w, h);
                XSync(display, False);
                reply("ok");
            } else if (line == "unmap" || line == "map") {
                if (line == "map") {
                    XMapWindow(display, window);
                } else {
                    XUnmapWindow(display, window);
                }
                XSync(display, False);
                reply("ok");
            } else if (line == "input") {
                XSync(display, False);
                drainEvents(display);
                reply(("input " + std::to_string(inputEvents)).c_str());
            } else if (line == "destroy") {
                XDestroyWindow(display, window);
                XSync(display, False);
                reply("ok");
            } else {
                reply("unknown command");
            }
        }
    }
}
