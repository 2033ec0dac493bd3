// Drawing inside a host's X11 window (Linux only): the host is watched on a connection
// of our own, and our window inside it is kept at the host's size.
#pragma once

#include "platform/platform.h"

namespace platform::x11 {

// `child` is a window of ours that now lives inside `host` at 0, 0 and is `width` x
// `height`. From now on every size change of the host is passed on to it (by
// isHostWindowEnabled, which the frame loop calls), and an X error that the host's
// destruction causes ends the process with status 0. False when the host cannot be
// watched (no connection, or the window does not exist).
bool followHostWindow(NativeWindow host, unsigned long child, int width, int height);

}  // namespace platform::x11
