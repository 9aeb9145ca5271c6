#pragma once
#include <filesystem>
#include <string>

namespace zm {

// The whole content of a small file the host keeps or reads for itself (its log, settings, a
// test script); empty when it cannot be read. Files the page asks for go through load_file.
std::string read_file_text(const std::filesystem::path& file);

}  // namespace zm
