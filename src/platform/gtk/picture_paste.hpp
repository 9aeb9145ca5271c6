#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace zm {

// In this web view a paste carries no picture, even when the clipboard holds one. So when the user pastes
// (Ctrl+V, Shift+Insert) in `window` while the clipboard offers a PNG, the host reads it and the page gets
// a paste event whose clipboard data holds the picture as the file "image.png" in place of the empty one.
// Anything else on the clipboard is pasted by the web view as usual.
void deliver_picture_pastes(GtkWindow* window, WebKitWebView* view);

}  // namespace zm
