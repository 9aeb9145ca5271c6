// A value or the English error text that explains why there is none: the one error convention of the
// capture and clipboard code, whose texts reach the user unchanged.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace zm {

template <class T>
class CaptureResult {
 public:
  CaptureResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  static CaptureResult failure(std::string text) { return CaptureResult(std::in_place_index<1>, std::move(text)); }

  bool ok() const { return state_.index() == 0; }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const std::string& error() const { return std::get<1>(state_); }

 private:
  CaptureResult(std::in_place_index_t<1> tag, std::string text) : state_(tag, std::move(text)) {}
  std::variant<T, std::string> state_;
};

}  // namespace zm
