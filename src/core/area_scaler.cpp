#include "core/area_scaler.hpp"

#include <algorithm>
#include <cstring>

namespace zm {

// Positions are measured in parts: across, a source pixel is ow parts and an output pixel sw parts, so
// both rows are sw * ow parts long and every overlap is a whole number of parts (likewise down).
AreaScaler::AreaScaler(int32_t source_width, int32_t source_height, int32_t output_width, int32_t output_height)
    : sw_(source_width), sh_(source_height), ow_(output_width), oh_(output_height) {
  column_first_.resize(ow_);
  column_count_.resize(ow_);
  for (int32_t i = 0; i < ow_; ++i) {
    const int64_t from = int64_t{i} * sw_, to = from + sw_;
    const auto first = static_cast<int32_t>(from / ow_);
    column_first_[i] = first;
    int32_t count = 0;
    for (int64_t j = first; j < sw_ && j * ow_ < to; ++j, ++count) {
      const int64_t overlap = std::min(to, (j + 1) * ow_) - std::max(from, j * int64_t{ow_});
      column_weights_.push_back(static_cast<uint32_t>(overlap));
    }
    column_count_[i] = count;
  }
  reduced_.resize(static_cast<size_t>(ow_) * 3);
  sums_.assign(static_cast<size_t>(ow_) * 3, 0);
  out_.resize(static_cast<size_t>(ow_) * oh_ * 3);
}

void AreaScaler::add_row(const uint8_t* rgb) {
  if (source_row_ >= sh_) return;
  if (sw_ == ow_ && sh_ == oh_) {  // nothing to scale
    std::memcpy(out_.data() + static_cast<size_t>(source_row_++) * sw_ * 3, rgb, static_cast<size_t>(sw_) * 3);
    return;
  }
  const uint32_t* w = column_weights_.data();
  for (int32_t i = 0; i < ow_; ++i) {
    uint32_t r = 0, g = 0, b = 0;
    const uint8_t* p = rgb + static_cast<size_t>(column_first_[i]) * 3;
    for (int32_t k = 0; k < column_count_[i]; ++k, ++w, p += 3) {
      r += p[0] * *w;
      g += p[1] * *w;
      b += p[2] * *w;
    }
    reduced_[i * 3] = r;
    reduced_[i * 3 + 1] = g;
    reduced_[i * 3 + 2] = b;
  }
  // This source row covers [row * oh, row * oh + oh) down; output rows cover sh parts each.
  int64_t from = int64_t{source_row_} * oh_;
  const int64_t to = from + oh_;
  while (from < to && output_row_ < oh_) {
    const int64_t row_end = int64_t{output_row_ + 1} * sh_;
    const int64_t part = std::min(to, row_end) - from;
    for (size_t k = 0; k < sums_.size(); ++k) sums_[k] += uint64_t{reduced_[k]} * static_cast<uint64_t>(part);
    from += part;
    if (from == row_end) finish_output_row();
  }
  ++source_row_;
}

void AreaScaler::finish_output_row() {
  const uint64_t whole = uint64_t(sw_) * uint64_t(sh_);
  uint8_t* row = out_.data() + static_cast<size_t>(output_row_) * ow_ * 3;
  for (size_t k = 0; k < sums_.size(); ++k) row[k] = static_cast<uint8_t>((sums_[k] + whole / 2) / whole);
  std::fill(sums_.begin(), sums_.end(), 0);
  ++output_row_;
}

}  // namespace zm
