/*
 * Packs a command line and a working folder into one length-prefixed message, unpacks it at the
 * other end and picks the file to open from the result. Encoder and decoder must agree on the
 * layout, with the folder counted as the last text. The decoder tests each length before it cuts,
 * so a truncated or padded message fails as a whole and no partial result gets out. The socket key
 * is independent of this and comes from the identifier and a hash of the storage path.
 */
#include "core/hand_over.hpp"

#include <cstdint>
#include <cstdio>

namespace zm {
namespace {

constexpr std::string_view kMagic = "ZMH1";

void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Consumes the word from the front of the view, so successive calls walk through the message; with
// under four bytes left the view stays as it was.
std::optional<uint32_t> take_u32(std::string_view& in) {
  if (in.size() < 4) return std::nullopt;
  uint32_t v = 0;
  // The step through unsigned char keeps a byte such as 0x80 from being sign-extended into the
  // higher bits.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(4);
  return v;
}

}  // namespace

Result<std::string> encode_hand_over(const HandOver& message) {
  std::string out(kMagic);
  // The folder is one more text, so two arguments write a count of 3.
  put_u32(out, static_cast<uint32_t>(message.args.size() + 1));
  const auto put_text = [&out](const std::string& text) {
    // Tested before the cast to 32 bits, so the length word cannot wrap; the running total is
    // tested after the append.
    if (text.size() > kMaxHandOverBytes) return false;
    put_u32(out, static_cast<uint32_t>(text.size()));
    out += text;
    return out.size() <= kMaxHandOverBytes;
  };
  for (const auto& arg : message.args)
    if (!put_text(arg)) return Result<std::string>::failure("The command line is too long to hand over.");
  if (!put_text(message.working_folder))
    return Result<std::string>::failure("The command line is too long to hand over.");
  return out;
}

Result<HandOver> decode_hand_over(std::string_view in) {
  const auto broken = [] { return Result<HandOver>::failure("The hand-over message is damaged."); };
  if (in.size() > kMaxHandOverBytes) return Result<HandOver>::failure("The hand-over message is too long.");
  if (in.substr(0, kMagic.size()) != kMagic) return broken();
  in.remove_prefix(kMagic.size());
  const auto count = take_u32(in);
  // Every text takes at least its length word, which bounds a lying count.
  if (!count || *count == 0 || *count > in.size() / 4) return broken();
  std::vector<std::string> texts;
  for (uint32_t i = 0; i < *count; ++i) {
    const auto size = take_u32(in);
    if (!size || *size > in.size()) return broken();
    texts.emplace_back(in.substr(0, *size));
    in.remove_prefix(*size);
  }
  if (!in.empty()) return broken();
  HandOver message;
  // A count of zero was refused above, so there is a last text to take.
  message.working_folder = std::move(texts.back());
  texts.pop_back();
  message.args = std::move(texts);
  return message;
}

std::optional<std::string> handed_file(const HandOver& message) {
  if (message.args.size() < 2 || message.args[1].empty()) return std::nullopt;
  const std::filesystem::path file = message.args[1];
  if (file.is_absolute()) return file.string();
  const std::filesystem::path folder = message.working_folder;
  if (!folder.is_absolute()) return std::nullopt;
  // Not normalised: ".." after a link must mean what it means to the system.
  return (folder / file).string();
}

std::string single_copy_key(const std::string& identifier, const std::filesystem::path& storage) {
  // FNV-1a: stable across builds, so every copy of one build names the same socket.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : storage.string()) hash = (hash ^ c) * 1099511628211ull;
  // Sixteen hex digits for 64 bits, and the terminating zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return identifier + "-" + hex;
}

}  // namespace zm
