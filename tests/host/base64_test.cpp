/*
 * Checks that encoding pads its output and decoding reverses it, and that decoding answers nullopt
 * for malformed text.
 */
#include "core/base64.hpp"

#include <gtest/gtest.h>

namespace zm {
namespace {

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
      {std::string("\0\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(base64_encode(bytes), text);
    EXPECT_EQ(base64_decode(text), bytes) << text;
  }
}

TEST(Base64, RefusesAnythingNotCanonical) {
  // "Zh==" differs from "Zg==" only in bits that padding discards; accepting it would give one
  // byte two spellings.
  for (const char* text : {"abc", "Zg=", "Zg", "Zh==", "Zm9=", "Zg==Zg==", "Z===", "Zm 9v", "Zm9v\n", "Zm-_",
                           "====", "Zm=v"}) {
    EXPECT_EQ(base64_decode(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace zm
