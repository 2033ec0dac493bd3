// The Wayland build keeps a full-screen run only where the compositor offers layer-shell
// (zwlr_layer_shell_v1): without it no surface of ours can cover the panels and every window.
// Everything else goes to the X11 build through XWayland where DISPLAY is set, with
// WAYLAND_DISPLAY removed so that build stays on X11; with no X display either, a line on
// standard error and exit 0.
#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/message_texts.h"
#include "platform/platform.h"
#include "platform/posix/other_build.h"

namespace {

void onGlobal(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/,
              const char* interface, std::uint32_t /*version*/) {
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void onGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};

// Whether the compositor of WAYLAND_DISPLAY offers layer-shell; false when there is none to
// connect to.
bool compositorOffersLayerShell() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return false;
    }
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display);
    if (registry != nullptr) {
        wl_registry_add_listener(registry, &kRegistryListener, &offered);
        if (wl_display_roundtrip(display) < 0) {
            offered = false;
        }
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return offered;
}

}  // namespace

namespace platform {

void chooseDisplayServer(LaunchSurface surface, char** argv) {
    if (surface == LaunchSurface::NoWindow ||
        (surface == LaunchSurface::FullScreen && compositorOffersLayerShell())) {
        return;
    }
    const char* x11 = std::getenv("DISPLAY");
    const bool x11Display = x11 != nullptr && x11[0] != '\0';
    if (x11Display) {
        unsetenv("WAYLAND_DISPLAY");
        posix::startOtherBuild("velmorant", argv);
    }
    if (surface == LaunchSurface::HostWindow) {
        return;  // no host window to open here: the preview's own failure path tells so
    }
    fail(x11Display ? messages::kNoLayerShellNoX11Build : messages::kNoLayerShellNoX11,
         messages::kWindowTitle);
}

}  // namespace platform
