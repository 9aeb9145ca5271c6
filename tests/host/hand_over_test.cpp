/*
 * Tests the message that carries a command line and working folder from one copy of the program to
 * another, from encoding to the file it names. Oversized and damaged messages must come back as
 * errors. The last test covers the key made from an identifier and a storage folder.
 */
#include <gtest/gtest.h>

#include "core/hand_over.hpp"

namespace zm {
namespace {

TEST(HandOver, RoundTripsArgumentsAndWorkingFolderAsBytes) {
  // The explicit length 9 keeps the zero byte inside the name, where a plain literal would end.
  // The empty last argument has to survive as well.
  const HandOver cases[] = {
      {{"/usr/bin/prog"}, "/home/u"},
      {{"prog", "plan.pdf", "ignored"}, "/home/u/drawings"},
      {{"prog", std::string("caf\xe9\0.pdf", 9), ""}, std::string("/tmp/\xff", 6)},
  };
  for (const auto& message : cases) {
    const auto bytes = encode_hand_over(message);
    ASSERT_TRUE(bytes.ok());
    const auto back = decode_hand_over(bytes.value());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().args, message.args);
    EXPECT_EQ(back.value().working_folder, message.working_folder);
  }
}

TEST(HandOver, RefusesMessagesOverTheCapAtBothEnds) {
  const HandOver fits{{"prog", std::string(kMaxHandOverBytes - 64, 'a')}, "/"};
  EXPECT_TRUE(encode_hand_over(fits).ok());
  const HandOver big{{"prog", std::string(kMaxHandOverBytes, 'a')}, "/"};
  EXPECT_EQ(encode_hand_over(big).error(), "The command line is too long to hand over.");
  // The text of these arguments fills only a quarter of the cap, so it is their number that must
  // lead to the refusal.
  const HandOver many{std::vector<std::string>(kMaxHandOverBytes / 4, "x"), "/"};
  EXPECT_FALSE(encode_hand_over(many).ok());
  // These bytes are no valid message either, so getting this error shows that the size is judged
  // before the content.
  EXPECT_EQ(decode_hand_over(std::string(kMaxHandOverBytes + 1, 'Z')).error(), "The hand-over message is too long.");
}

TEST(HandOver, RefusesDamagedMessages) {
  const std::string good = encode_hand_over({{"prog", "a.pdf"}, "/w"}).value();
  // Only the four bytes after the mark change, so the message keeps its right size.
  const std::string lying_count = std::string("ZMH1") + "\xff\xff\xff\x0f" + good.substr(8);
  const std::string lying_length = good.substr(0, 12) + "\xff\xff\x00\x00" + good.substr(16);
  // The last two cases are one byte short and one byte too long: a message has to be used up
  // exactly.
  const std::string cases[] = {
      "", "ZMH", "XXXX" + good.substr(4), std::string("ZMH1\0\0\0\0", 8), lying_count, lying_length,
      good.substr(0, good.size() - 1), good + "x",
  };
  for (const auto& bytes : cases) EXPECT_EQ(decode_hand_over(bytes).error(), "The hand-over message is damaged.");
}

TEST(HandOver, ResolvesTheFileAgainstTheSecondCopysFolder) {
  // Only the argument after the program name counts. A relative one is joined to the folder
  // without folding "..", and gives nothing if that folder is empty or itself relative.
  const std::pair<HandOver, std::optional<std::string>> cases[] = {
      {{{"prog"}, "/home/u"}, std::nullopt},
      {{{"prog", ""}, "/home/u"}, std::nullopt},
      {{{"prog", "/data/plan.pdf", "b.pdf"}, "/home/u"}, "/data/plan.pdf"},
      {{{"prog", "plan.pdf"}, "/home/u/drawings"}, "/home/u/drawings/plan.pdf"},
      {{{"prog", "../p/x.zentrel"}, "/home/u/drawings"}, "/home/u/drawings/../p/x.zentrel"},
      {{{"prog", "plan.pdf"}, ""}, std::nullopt},
      {{{"prog", "plan.pdf"}, "relative/folder"}, std::nullopt},
  };
  for (const auto& [message, want] : cases) EXPECT_EQ(handed_file(message), want) << message.args.back();
}

TEST(HandOver, KeyDiffersByStorageFolderOnly) {
  const auto a = single_copy_key("com.zentrel.markup.desk", "/home/a/.local/share/x");
  EXPECT_EQ(a, single_copy_key("com.zentrel.markup.desk", "/home/a/.local/share/x"));
  EXPECT_NE(a, single_copy_key("com.zentrel.markup.desk", "/home/b/.local/share/x"));
  EXPECT_EQ(a.rfind("com.zentrel.markup.desk-", 0), 0u);
}

}  // namespace
}  // namespace zm
