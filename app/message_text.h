// The message box's text in the program's own stroke font, for the window
// systems where the program draws the box itself (platform/message_box.h).
#pragma once

struct AppContext;

// Gives the toolkit a painter that draws with the app's font, making the
// font's lists in the current context at first use (rcInit then keeps
// them).
void rcPaintMessageBoxText(AppContext* app);
