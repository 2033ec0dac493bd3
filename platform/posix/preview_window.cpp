// The window a preview run adopts on Linux/X11: the host's own id, as given. Drawing into a
// host-given X11 window is not supported yet (the adoption step returns no window), so
// there is never a preview window to keep at the host's size.
#include "platform/platform.h"

namespace platform {

NativeWindow openPreviewWindow(NativeWindow host) {
    return host;
}

void fitPreviewWindow(NativeWindow /*preview*/, NativeWindow /*host*/) {}

}  // namespace platform
