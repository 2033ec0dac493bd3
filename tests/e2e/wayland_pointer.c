/* A pointer of its own on a Wayland compositor, for the tests: the virtual-pointer protocol
 * (zwlr_virtual_pointer_manager_v1) on the first seat. A headless compositor has no input
 * devices, so no client has a wl_pointer until this one appears, and none after it is gone.
 *
 * Usage: wayland_pointer X Y WIDTH HEIGHT
 * Moves the pointer to X, Y of a layout WIDTH x HEIGHT (absolute motion) and prints "over".
 * Then it takes commands on standard input, a line each, and prints "done" once the compositor
 * has taken each: "move" (one pixel right and back, two motions), "scroll" (the wheel, one
 * step down), "click" (the left button pressed and released). It ends when standard input ends,
 * the pointer with it. Exits 0 then, 1 on any failure (with a line on standard error). */
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;

static void onGlobal(void* data, struct wl_registry* registry, uint32_t name,
                     const char* interface, uint32_t version) {
    (void) data;
    (void) version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    }
}

static void onGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void) data;
    (void) registry;
    (void) name;
}

static const struct wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

static uint32_t milliseconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t) (now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

static int fail(const char* what) {
    fprintf(stderr, "wayland_pointer: %s\n", what);
    return 1;
}

static int act(struct wl_display* display, struct zwlr_virtual_pointer_v1* pointer,
               const char* command, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    if (strcmp(command, "move") == 0) {
        zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), x + 1, y, width, height);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), x, y, width, height);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (strcmp(command, "click") == 0) {
        zwlr_virtual_pointer_v1_button(pointer, milliseconds(), BTN_LEFT,
                                       WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, milliseconds(), BTN_LEFT,
                                       WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (strcmp(command, "scroll") == 0) {
        zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
        zwlr_virtual_pointer_v1_axis_discrete(pointer, milliseconds(),
                                              WL_POINTER_AXIS_VERTICAL_SCROLL,
                                              wl_fixed_from_int(15), 1);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else {
        return fail("unknown command");
    }
    if (wl_display_roundtrip(display) < 0) {
        return fail("the compositor did not take the events");
    }
    printf("done\n");
    fflush(stdout);
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        return fail("usage: wayland_pointer X Y WIDTH HEIGHT");
    }
    const uint32_t x = (uint32_t) strtoul(argv[1], NULL, 10);
    const uint32_t y = (uint32_t) strtoul(argv[2], NULL, 10);
    const uint32_t width = (uint32_t) strtoul(argv[3], NULL, 10);
    const uint32_t height = (uint32_t) strtoul(argv[4], NULL, 10);

    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        return fail("no Wayland display");
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    if (wl_display_roundtrip(display) < 0 || seat == NULL || manager == NULL) {
        return fail("no seat or no virtual-pointer manager");
    }
    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer);
    if (wl_display_roundtrip(display) < 0) {
        return fail("the compositor refused the pointer");
    }
    printf("over\n");
    fflush(stdout);
    char line[32];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\n")] = '\0';
        if (act(display, pointer, line, x, y, width, height) != 0) {
            return 1;
        }
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
