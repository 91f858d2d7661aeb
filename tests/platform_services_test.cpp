#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/key_buffer.h"
#include "platform/keys.h"
#include "support/test_game.h"

namespace vordix {
namespace {

// From x = 327680 = 5 * 65536: 214013 * 5 = 1070065, which is 241 mod 256, so
// 214013 x is 241 * 65536 = 15794176 mod 2^24; adding 2531011 gives
// 18325187, which is 1547971 mod 2^24.
TEST(RandomFraction, FollowsTheGeneratorFromItsStartState) {
  testing::TestGame t;
  Platform& p = t.platform();
  EXPECT_EQ(p.randomState, 327680u);
  const std::uint32_t states[] = {1547971, 5541498, 7297877, 1712324};
  for (std::uint32_t state : states) {
    EXPECT_EQ(p.RandomFraction(), static_cast<float>(state) / 16777216.0f);
    EXPECT_EQ(p.randomState, state);
  }
}

// Bits 8 to 23 of the state: the high word of the seed as a double, xor the
// word below it. Bits 0 to 7 stay.
TEST(SeedRandom, MixesTheHighWordsOfTheDouble) {
  const struct {
    float seed;
    std::uint32_t fromStart, afterOneDraw;
  } cases[] = {
      {0.0f, 0x000000, 0x0000C3},  // all bits 0
      {1.0f, 0x3FF000, 0x3FF0C3},  // 3FF0 0000 ...
      {0.5f, 0x3FE000, 0x3FE0C3},     {-1.0f, 0xBFF000, 0xBFF0C3},
      {43200.5f, 0x58F500, 0x58F5C3},  // 40E5 1810 ...: 40E5 xor 1810 = 58F5
  };
  for (const auto& c : cases) {
    testing::TestGame t;
    t.platform().SeedRandom(c.seed);
    EXPECT_EQ(t.platform().randomState, c.fromStart) << c.seed;
    t.platform().randomState = 327680;
    t.platform().RandomFraction();  // 1547971 = 0x179EC3
    t.platform().SeedRandom(c.seed);
    EXPECT_EQ(t.platform().randomState, c.afterOneDraw) << c.seed;
  }
}

TEST(CommandTail, DropsLeadingBlanksAndUpperCasesLetters) {
  const struct {
    const char* tail;
    const char* seen;
  } cases[] = {{"", ""},
               {"NOSOUND", "NOSOUND"},
               {"nosound", "NOSOUND"},
               {"   NoSound", "NOSOUND"},
               {"NOSOUND ", "NOSOUND "},
               {"NOSOUND X", "NOSOUND X"},
               {"   ", ""},
               {"\xE7z-9_", "\xE7Z-9_"}};
  for (const auto& c : cases) {
    testing::TestGame t;
    t.platform().SetCommandTail(c.tail);
    EXPECT_EQ(t.platform().CommandTail(), c.seen) << c.tail;
  }
}

TEST(KeyBuffer, KeepsFifteenKeysAndDropsTheRest) {
  KeyBuffer buffer;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(buffer.Push(std::string(1, static_cast<char>('a' + i))));
  EXPECT_FALSE(buffer.Push("z"));
  EXPECT_EQ(buffer.Size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(buffer.Pop(), std::string(1, static_cast<char>('a' + i)));
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(buffer.Pop(), "");

  // Room again once keys are taken, across the wrap of its storage.
  const std::string up(keys::kUp);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(buffer.Push(up));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(buffer.Pop(), up);
  }
  buffer.Push("x");
  buffer.Clear();
  EXPECT_TRUE(buffer.Empty());
}

TEST(KeyBuffer, TakesBackTheRepeatsAndKeepsThePressesInOrder) {
  const auto R = KeyOrigin::kRepeat;
  const auto P = KeyOrigin::kPress;
  struct Case {
    int popped;  // keys taken first, to move the start of the storage
    std::vector<std::pair<std::string, KeyOrigin>> pushed;
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      {0, {}, {}},
      {0, {{" ", R}, {" ", R}}, {}},
      {0, {{"a", P}, {" ", R}, {"b", P}, {" ", R}, {"c", P}}, {"a", "b", "c"}},
      // Across the wrap of its storage, full.
      {9,
       {{"a", P},
        {" ", R},
        {" ", R},
        {" ", R},
        {" ", R},
        {" ", R},
        {" ", R},
        {"b", P},
        {" ", R},
        {" ", R},
        {" ", R},
        {" ", R},
        {" ", R},
        {"c", P},
        {" ", R}},
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    KeyBuffer buffer;
    for (int i = 0; i < c.popped; ++i) buffer.Push("-");
    for (int i = 0; i < c.popped; ++i) buffer.Pop();
    for (const auto& [key, origin] : c.pushed) EXPECT_TRUE(buffer.Push(key, origin));
    buffer.DropRepeats();
    std::vector<std::string> left;
    while (!buffer.Empty()) left.push_back(buffer.Pop());
    EXPECT_EQ(left, c.left);
    // Room for a full buffer again.
    for (std::size_t i = 0; i < KeyBuffer::kCapacity; ++i) EXPECT_TRUE(buffer.Push("x", R));
    EXPECT_FALSE(buffer.Push("x"));
  }
}

}  // namespace
}  // namespace vordix
