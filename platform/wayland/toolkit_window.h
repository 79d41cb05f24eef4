// The toolkit's main window on Wayland, for the window-system calls and the
// message box that act on it.
#pragma once

#include "platform/wayland/toplevel.h"

// nullptr until tkInitWindow has opened it, and after it is closed.
WaylandToplevel* tkWaylandMainToplevel();
