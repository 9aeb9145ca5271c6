/*
 * Asks fontconfig which families are installed and what two generic names resolve to, then builds
 * an alias file from the answers. The file builds on the configuration in force at start, so that
 * name is read before the variable is changed. Each step that yields nothing ends the work early,
 * and setting the variable comes last.
 */
#include "platform/gtk/page_fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "core/atomic_save.hpp"
#include "core/data_folder.hpp"
#include "core/file_text.hpp"
#include "core/font_aliases.hpp"

namespace zm {
namespace {

// Turns a fontconfig free function into a stateless deleter type, so the pointers below are
// released on every return path.
template <typename T, void (*Free)(T*)>
struct FcDeleter {
  void operator()(T* p) const { Free(p); }
};
using Pattern = std::unique_ptr<FcPattern, FcDeleter<FcPattern, FcPatternDestroy>>;
using FontSet = std::unique_ptr<FcFontSet, FcDeleter<FcFontSet, FcFontSetDestroy>>;
using ObjectSet = std::unique_ptr<FcObjectSet, FcDeleter<FcObjectSet, FcObjectSetDestroy>>;
using FcString = std::unique_ptr<FcChar8, FcDeleter<FcChar8, FcStrFree>>;

Pattern family_pattern(std::string_view family) {
  Pattern pattern(FcPatternCreate());
  // The view may lack a terminating null, hence the temporary string; fontconfig copies the text
  // before it is gone.
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  return pattern;
}

bool installed(std::string_view family) {
  ObjectSet fields(FcObjectSetBuild(FC_FAMILY, nullptr));
  // Listing returns only fonts that have this family, whereas FcFontMatch would offer the nearest
  // substitute and make any name look installed.
  FontSet fonts(FcFontList(nullptr, family_pattern(family).get(), fields.get()));
  return fonts && fonts->nfont > 0;
}

// The family of the face fontconfig picks for a generic name.
std::string resolved_family(std::string_view generic) {
  Pattern pattern = family_pattern(generic);
  // FcFontMatch expects both substitutions first: the configured rules, then the defaults for
  // whatever is still unset.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* family = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch) return {};
  // The text belongs to the match, so it is copied into the result before the match is released.
  return reinterpret_cast<const char*>(family);
}

}  // namespace

void use_page_font_aliases() {
  // The file fontconfig reads by default (or the one FONTCONFIG_FILE names).
  FcString base(FcConfigGetFilename(nullptr, nullptr));
  if (!base) return;
  const std::string base_config = reinterpret_cast<const char*>(base.get());
  const auto folder = app_data_dir();
  if (!folder) return;
  const std::string own_config = (folder.value() / "page-fonts.conf").string();
  // A child process inherits the variable; going on would build the file on top of itself.
  if (base_config == own_config) return;  // inherited from ourselves

  const std::string system_ui = resolved_family("system-ui");
  // Two failed lookups are both empty and would compare equal, so an empty name does not count as
  // agreement.
  const bool generic_faces_agree = !system_ui.empty() && system_ui == resolved_family("sans-serif");
  const std::string text = font_alias_config(base_config, page_font_aliases(installed, generic_faces_agree));
  if (text.empty()) return;
  // A file that already holds this text is not written again.
  const bool written = read_file_text(own_config) == text || replace_file(own_config, text).ok();
  if (!written) return;
  setenv("FONTCONFIG_FILE", own_config.c_str(), 1);
}

}  // namespace zm
