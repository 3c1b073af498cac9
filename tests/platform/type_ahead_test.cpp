#include "platform/terminal/type_ahead.h"

#include <gtest/gtest.h>

namespace temperix {
namespace {

constexpr Key kKey{'d', 0x20};

// Pops every key, telling for each whether it was hushed.
std::vector<bool> pop_all(TypeAhead& keys) {
  std::vector<bool> hushed;
  while (keys.has_key()) {
    keys.pop();
    hushed.push_back(keys.take_hushed());
  }
  return hushed;
}

TEST(TypeAhead, HoldsSixteenAndAsksOneBeepForAFlood) {
  TypeAhead keys;
  for (std::size_t i = 0; i < TypeAhead::kCapacity; ++i) EXPECT_TRUE(keys.push(kKey, 0));
  EXPECT_FALSE(keys.take_overflow_beep());
  EXPECT_FALSE(keys.push(kKey, 1));
  EXPECT_FALSE(keys.push(kKey, 2));
  EXPECT_TRUE(keys.take_overflow_beep());
  EXPECT_FALSE(keys.take_overflow_beep()) << "asked once";
  EXPECT_EQ(keys.size(), TypeAhead::kCapacity);

  // Room again, the flood still on: what comes is hushed, and a new drop
  // asks no second beep.
  keys.pop();
  EXPECT_TRUE(keys.push(kKey, 3));
  EXPECT_FALSE(keys.push(kKey, 4));
  EXPECT_FALSE(keys.take_overflow_beep());
  const std::vector<bool> hushed = pop_all(keys);
  EXPECT_EQ(hushed.back(), true);
  EXPECT_EQ(hushed.front(), false) << "kept before the flood began";
}

// A flood ends only once the buffer is empty and a quiet spell has passed
// since the last key came, so the bursts of one paste make one flood.
TEST(TypeAhead, AFloodEndsAfterAQuietSpellWithTheBufferEmpty) {
  struct Case {
    bool emptied;
    std::int64_t silent_at;
    bool still_flooding;
  };
  constexpr std::int64_t last = 1000;
  const Case cases[] = {
      {true, last + TypeAhead::kQuietSpellMs - 1, true},
      {false, last + TypeAhead::kQuietSpellMs * 10, true},
      {true, last + TypeAhead::kQuietSpellMs, false},
  };
  for (const Case& k : cases) {
    TypeAhead keys;
    for (std::size_t i = 0; i <= TypeAhead::kCapacity; ++i) keys.push(kKey, last);
    ASSERT_TRUE(keys.take_overflow_beep());
    if (k.emptied) pop_all(keys);
    keys.silence(k.silent_at);
    if (!k.emptied) pop_all(keys);
    keys.push(kKey, k.silent_at + 1);
    keys.pop();
    EXPECT_EQ(keys.take_hushed(), k.still_flooding) << k.emptied << " " << k.silent_at;
  }
}

// After a beep every key waiting is hushed, once each; keys that come
// later are not.
TEST(TypeAhead, KeysWaitingThroughABeepAreHushedOnce) {
  TypeAhead keys;
  keys.push(kKey, 0);
  keys.push(kKey, 0);
  keys.hush_waiting();
  keys.push(kKey, 0);
  keys.pop();
  EXPECT_TRUE(keys.take_hushed());
  EXPECT_FALSE(keys.take_hushed()) << "one key stops one beep";
  EXPECT_EQ(pop_all(keys), (std::vector<bool>{true, false}));

  keys.push(kKey, 0);
  keys.hush_waiting();
  keys.clear();
  EXPECT_FALSE(keys.has_key());
  keys.push(kKey, 0);
  EXPECT_EQ(pop_all(keys), std::vector<bool>{false});
}

}  // namespace
}  // namespace temperix
