// Down-scaling by area averaging: each output pixel is the mean of the source area it covers, partly
// covered source pixels counting by the part covered. Packed RGB, rows from the top. The source arrives
// one row at a time, so a large source never has to be held whole.
#pragma once

#include <cstdint>
#include <vector>

namespace zm {

class AreaScaler {
 public:
  // Output sides no larger than the source's, each at least 1.
  AreaScaler(int32_t source_width, int32_t source_height, int32_t output_width, int32_t output_height);

  // The next source row (source_width * 3 bytes).
  void add_row(const uint8_t* rgb);

  // The output picture, once every source row was added.
  std::vector<uint8_t> take() { return std::move(out_); }

 private:
  void finish_output_row();

  int32_t sw_, sh_, ow_, oh_;
  // Per output column: the source columns it covers and their weights in 1/ow parts of a source pixel.
  std::vector<int32_t> column_first_;
  std::vector<int32_t> column_count_;
  std::vector<uint32_t> column_weights_;
  std::vector<uint32_t> reduced_;  // the current source row, reduced across (weight sw per pixel)
  std::vector<uint64_t> sums_;     // the current output row, summed (weight sw * sh per pixel)
  std::vector<uint8_t> out_;
  int32_t source_row_ = 0;
  int32_t output_row_ = 0;
};

}  // namespace zm
