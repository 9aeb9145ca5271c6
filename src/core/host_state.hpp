#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace zm {

// One value behind its own mutex, held only for a read or a swap.
template <typename T>
class Guarded {
 public:
  explicit Guarded(T value = {}) : value_(std::move(value)) {}
  T get() const {
    std::lock_guard g(m_);
    return value_;
  }
  void set(T value) {
    std::lock_guard g(m_);
    value_ = std::move(value);
  }
  T take() {
    std::lock_guard g(m_);
    return std::exchange(value_, T{});
  }

 private:
  mutable std::mutex m_;
  T value_;
};

struct GrabbedWindow {
  std::string png;
  std::string title;
};

struct KeyStatus {
  std::string active;
  std::string problem;
};

// The host's four state records, alive for the whole process.
struct HostState {
  Guarded<std::optional<std::string>> startup_file;
  Guarded<std::optional<GrabbedWindow>> grab_slot;
  Guarded<std::optional<std::string>> key_problem;
  Guarded<KeyStatus> key_state;
};

}  // namespace zm
