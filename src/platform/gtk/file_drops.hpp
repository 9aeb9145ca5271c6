#pragma once
#include <webkit2/webkit2.h>

namespace zm {

// In this web view a drop from another program reaches the page with no files. So the host follows
// such drags itself and tells the page: "drag-enter", "drag-over", "drag-leave" and "drag-drop",
// with the dropped paths and the position in physical pixels of the window. Drags that start in
// the page are left to it; the web view handles every drag as before.
void report_file_drops(WebKitWebView* view);

}  // namespace zm
