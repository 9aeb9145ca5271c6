#pragma once

namespace zm {

// Lets the web view resolve the page's missing font families at once (see core/font_aliases):
// writes the aliases to a fontconfig file in the data folder and points FONTCONFIG_FILE at it,
// so the web processes started later read it. Call before any other thread runs; on any
// failure the environment is left as it was.
void use_page_font_aliases();

}  // namespace zm
