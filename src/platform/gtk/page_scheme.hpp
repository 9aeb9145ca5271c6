#pragma once
#include <webkit2/webkit2.h>

namespace zm {

// Serves the compiled-in page files under our own scheme, registered as secure and CORS-enabled,
// with the content security policy as a response header.
void register_page_scheme(WebKitWebContext* context);

// Starts decoding the page files in the background, so they are ready when the page asks for them.
void prepare_page_files();

}  // namespace zm
