#pragma once
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zm {

// Answers too large for a message wait here until the page fetches them once through our own
// scheme, which carries bytes several times faster. Each is reached by an unguessable one-time
// token; one that is not fetched within its lifetime is gone.
class BulkStore {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kLifetime = std::chrono::minutes(2);

  std::string put(std::string bytes, Clock::time_point now = Clock::now());
  // The bytes, once, while they are within their lifetime.
  std::optional<std::string> take(std::string_view token, Clock::time_point now = Clock::now());
  // Frees every answer past its lifetime; the host calls it when the lifetime of one it put has run out.
  void drop_expired(Clock::time_point now = Clock::now());

 private:
  struct Entry {
    std::string bytes;
    Clock::time_point stored;
  };
  std::mutex m_;
  std::map<std::string, Entry, std::less<>> entries_;
};

BulkStore& bulk_store();

}  // namespace zm
