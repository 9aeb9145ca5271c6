/*
 * Encodes a packed RGB picture into PNG bytes in memory through libpng. encode_png checks the
 * size, sets up the encoder and feeds it row by row, while libpng hands the output to write_bytes,
 * which appends it to a Sink. Errors come back by a jump: on_error stores the text in the same
 * Sink and jumps to the setjmp in encode_png, which frees the encoder and returns a failure or
 * throws.
 */
#include "core/png_encode.hpp"

#include <png.h>

#include <csetjmp>
#include <new>
#include <string>

namespace zm {

namespace {

struct Sink {
  std::vector<uint8_t> bytes;
  std::string error;
  bool out_of_memory = false;
};

// Called from inside libpng: nothing may be thrown through its C code. Running out of memory is
// thrown again once libpng has returned.
void write_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink->bytes.insert(sink->bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    // Set before png_error, which does not return; the flag tells encode_png to throw rather than
    // answer with the text.
    sink->out_of_memory = true;
    png_error(png, "not enough memory");
  }
}

// Passed in place of null, for which libpng would fall back to its stdio flush.
void flush_nothing(png_structp) {}

void on_error(png_structp png, png_const_charp message) {
  static_cast<Sink*>(png_get_error_ptr(png))->error = message ? message : "unknown error";
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

Result<std::vector<uint8_t>> encode_png(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                               const PngSettings& settings) {
  if (width <= 0 || height <= 0) return Result<std::vector<uint8_t>>::failure("the picture is empty");
  // A 2 x 2 picture needs 12 bytes; spare bytes at the end are ignored. The cast keeps the product
  // out of int32_t, which a large picture would overflow.
  if (rgb.size() < static_cast<size_t>(width) * height * 3) {
    return Result<std::vector<uint8_t>>::failure("the picture holds fewer pixels than its size");
  }
  Sink sink;
  sink.bytes.reserve(static_cast<size_t>(width) * height);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
  if (!png) return Result<std::vector<uint8_t>>::failure("the encoder could not start");
  png_infop info = png_create_info_struct(png);
  // Set before the write calls, because an error in one of them comes back here with a nonzero
  // value.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (sink.out_of_memory) throw std::bad_alloc();
    return Result<std::vector<uint8_t>>::failure(sink.error.empty() ? "the encoder could not start"
                                                                           : sink.error);
  }
  png_set_write_fn(png, &sink, write_bytes, flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, settings.compression_level);
  png_set_compression_strategy(png, settings.strategy);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
  png_write_info(png, info);
  const size_t row_bytes = static_cast<size_t>(width) * 3;
  for (int32_t row = 0; row < height; ++row) {
    png_write_row(png, const_cast<png_bytep>(rgb.data() + row_bytes * row));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::move(sink.bytes);
}

}  // namespace zm
