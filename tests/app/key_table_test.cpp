#include <gtest/gtest.h>

#include "app/key_handler.h"

using engine::KeyPhase;

TEST(KeyTable, OnlyBackReleaseAsksAndOnlyVolumePressesReachTheSystem) {
  struct Case {
    const char* key;
    KeyPhase phase;
    bool handled;
    bool askExit;
  };
  const Case cases[] = {
      {"back", KeyPhase::Up, true, true},
      {"back", KeyPhase::Down, true, false},
      {"menu", KeyPhase::Up, true, false},
      {"menu", KeyPhase::Down, true, false},
      {"volumeUp", KeyPhase::Down, false, false},
      {"volumeDown", KeyPhase::Down, false, false},
      {"volumeUp", KeyPhase::Up, true, false},
      {"volumeDown", KeyPhase::Up, true, false},
      {"a", KeyPhase::Down, true, false},
      {"return", KeyPhase::Up, true, false},
      {"", KeyPhase::Up, true, false},
  };
  for (const Case& c : cases) {
    auto d = quorvik::decideKey(c.key, c.phase);
    const char* ph = c.phase == KeyPhase::Up ? "up" : "down";
    EXPECT_EQ(d.handled, c.handled) << c.key << ' ' << ph;
    EXPECT_EQ(d.askExit, c.askExit) << c.key << ' ' << ph;
  }
}
