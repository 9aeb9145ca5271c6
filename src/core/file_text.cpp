/*
 * Copies the bytes in binary mode, unaltered; a failed open leaves nothing to iterate, hence the
 * empty string.
 */
#include "core/file_text.hpp"

#include <fstream>
#include <iterator>

namespace zm {

std::string read_file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace zm
