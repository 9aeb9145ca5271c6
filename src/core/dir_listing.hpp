#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/environment.hpp"
#include "core/result.hpp"

namespace zm {

struct DirEntryOut {
  std::string name;
  std::string path;
  std::string kind;  // files only: "image", "pdf" or "project"
};

struct DirListing {
  std::vector<DirEntryOut> dirs;
  std::vector<DirEntryOut> files;
};

// The kind a file name lists as, or nothing when the panel leaves it out.
std::optional<std::string> file_kind(std::string_view name);

// Sorts by the fully lower-cased name, byte order, keeping the system's order for equal keys.
void sort_by_name(std::vector<DirEntryOut>& entries);

// The contents of one folder; the error text "Cannot open {path}: {error}" when it cannot be listed.
Result<DirListing> list_folder(const std::string& path);

void write_dir_listing_json(const DirListing& listing, std::string& out);

}  // namespace zm
