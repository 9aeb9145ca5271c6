// A value or the English error text that explains why there is none: the core's one error convention.
// Texts reach the user unchanged; exceptions stay at the boundaries (main-loop callbacks, thread entries,
// C callbacks), where they become an error answer or a log line.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zm {

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  static Result failure(std::string text) { return Result(std::in_place_index<1>, std::move(text)); }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const std::string& error() const { return std::get<1>(state_); }

 private:
  Result(std::in_place_index_t<1> tag, std::string text) : state_(tag, std::move(text)) {}
  std::variant<T, std::string> state_;
};

// Success with nothing to hand back, or the error text.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  static Result failure(std::string text) { return Result(std::move(text)); }

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return *error_; }

 private:
  explicit Result(std::string text) : error_(std::move(text)) {}
  std::optional<std::string> error_;
};

}  // namespace zm
