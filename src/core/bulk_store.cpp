/*
 * Holds byte strings in memory under random 32-digit hex tokens, each handed out at most once and
 * within kLifetime of being stored. Callers supply the time, and one mutex guards the map across
 * put, take and expiry.
 */
#include "core/bulk_store.hpp"

#include <sodium.h>

namespace zm {

std::string BulkStore::put(std::string bytes, Clock::time_point now) {
  static const bool ready = sodium_init() >= 0;
  (void)ready;
  unsigned char raw[16];
  randombytes_buf(raw, sizeof raw);
  char hex[sizeof raw * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  std::lock_guard g(m_);
  entries_.emplace(hex, Entry{std::move(bytes), now});
  return hex;
}

std::optional<std::string> BulkStore::take(std::string_view token, Clock::time_point now) {
  std::lock_guard g(m_);
  const auto it = entries_.find(token);
  if (it == entries_.end()) return std::nullopt;
  std::optional<std::string> bytes;
  if (now - it->second.stored <= kLifetime) bytes = std::move(it->second.bytes);
  // Erased even when too old, so a second take with this token finds nothing.
  entries_.erase(it);
  return bytes;
}

void BulkStore::drop_expired(Clock::time_point now) {
  std::lock_guard g(m_);
  std::erase_if(entries_, [&](const auto& e) { return now - e.second.stored > kLifetime; });
}

BulkStore& bulk_store() {
  static BulkStore store;
  return store;
}

}  // namespace zm
