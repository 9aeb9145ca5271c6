// File names on Linux are bytes and need not be UTF-8, while the page speaks JSON text. A path travels to
// the page with each byte that is not part of valid UTF-8 written as a lone surrogate U+DC80–U+DCFF (which
// no valid text holds); the page's script object sends such a character back as NUL followed by the
// byte's Latin-1 character (no real path holds a NUL), and path_from_page restores the byte. So every path
// the host hands out can be opened again, whatever its bytes.
#pragma once

#include <string>
#include <string_view>

namespace zm {

// The JSON string of a path, reversible as above.
std::string json_path(std::string_view path);

// A path as the page sent it, back to the bytes it names.
std::string path_from_page(std::string_view text);

// The JSON string of a text meant to be read (a name, a message): invalid sequences become U+FFFD.
std::string json_text(std::string_view text);

}  // namespace zm
