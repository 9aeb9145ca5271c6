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
// token; one that is not fetched within two minutes is dropped.
class BulkStore {
 public:
  using Clock = std::chrono::steady_clock;

  std::string put(std::string bytes, Clock::time_point now = Clock::now());
  std::optional<std::string> take(std::string_view token);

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
