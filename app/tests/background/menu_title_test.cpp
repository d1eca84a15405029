// The menu-bar title: running time, countdown left or overrun, pause, the chord prefix, and when
// it is posted.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "background/menu_title.h"

namespace pendro {
namespace {

// Every case places its start and countdown end relative to this fixed instant.
constexpr std::int64_t kNow = 1'800'000'000;

// until is the countdown's end; without it the title shows the time run so far.
CurrentState running(std::int64_t since, std::optional<std::int64_t> until = std::nullopt) {
  RunningState r;
  r.since = since;
  r.until = until;
  return r;
}

// When remaining is set it is shown in place of duration.
CurrentState paused(std::int64_t duration, std::optional<std::int64_t> remaining = std::nullopt) {
  PausedState p;
  p.duration = duration;
  p.remaining = remaining;
  return p;
}

TEST(MenuTitle, TextPerStateAndFlags) {
  // 3 h 4 min 5 s is 11045 s, shown as 3:04:05 with seconds and as 3:04 without.
  const std::int64_t ran = 3 * 3600 + 4 * 60 + 5;
  struct Case {
    const char* name;
    CurrentState state;
    TitleFlags flags;
    bool chord;
    std::optional<std::string> expected;
  };
  // The first flag shows the title and the second adds seconds; with the first off, only the pause
  // text and the chord prefix still come through.
  const TitleFlags secs{true, true}, mins{true, false}, hidden{false, true};
  // Once the countdown end is reached, the overrun is shown with a plus: as minutes and seconds
  // when seconds are on (3725 s gives +62:05), or as hours and minutes when they are off (+1:02).
  // Time left without seconds is rounded up to the minute, so 1 s and 60 s give 0:01 and 61 s
  // gives 0:02. A start in the future counts as zero time run.
  const std::vector<Case> cases = {
      {"idle", IdleState{}, secs, false, std::nullopt},
      {"idle, chord pending", IdleState{}, secs, true, "Super+K…"},
      {"running with seconds", running(kNow - ran), secs, false, "3:04:05"},
      {"running without seconds", running(kNow - ran), mins, false, "3:04"},
      {"running, title hidden", running(kNow - ran), hidden, false, std::nullopt},
      {"running, title hidden, chord pending", running(kNow - ran), hidden, true, "Super+K…"},
      {"started in the future", running(kNow + 50), secs, false, "0:00:00"},
      {"started in the future, minutes", running(kNow + 50), mins, false, "0:00"},
      {"running 65 s, chord pending", running(kNow - 65), secs, true, "Super+K… 0:01:05"},
      {"countdown at 0 s, seconds", running(kNow - 10, kNow), secs, false, "+0:00"},
      {"countdown at 0 s, minutes", running(kNow - 10, kNow), mins, false, "+0:00"},
      {"overrun 3725 s, seconds", running(kNow - 9000, kNow - 3725), secs, false, "+62:05"},
      {"overrun 3725 s, minutes", running(kNow - 9000, kNow - 3725), mins, false, "+1:02"},
      {"1 s left, minutes", running(kNow - 10, kNow + 1), mins, false, "0:01"},
      {"59 s left, minutes", running(kNow - 10, kNow + 59), mins, false, "0:01"},
      {"60 s left, minutes", running(kNow - 10, kNow + 60), mins, false, "0:01"},
      {"61 s left, minutes", running(kNow - 10, kNow + 61), mins, false, "0:02"},
      {"3600 s left, minutes", running(kNow - 10, kNow + 3600), mins, false, "1:00"},
      {"3661 s left, seconds", running(kNow - 10, kNow + 3661), secs, false, "1:01:01"},
      {"paused, title hidden", paused(600, 300), hidden, false, "Pause"},
      {"paused with a countdown left", paused(5000, 600), mins, false, "Pause · 0:10"},
      {"paused, last entry's length", paused(3725), secs, false, "Pause · 1:02:05"},
      {"paused, chord pending", paused(3725), mins, true, "Super+K… Pause · 1:02"},
  };
  // Each case's name is printed when it fails.
  for (const Case& c : cases) EXPECT_EQ(tray_title(c.state, c.flags, kNow, c.chord), c.expected) << c.name;
}

// update returns whether the given title has to be posted, comparing it with the last title it was
// given.
TEST(MenuTitle, PostedOnlyWhenItChanges) {
  PostedTitle posted;
  EXPECT_TRUE(posted.update(std::nullopt)) << "the first title is always posted, even none";
  EXPECT_FALSE(posted.update(std::nullopt));
  EXPECT_TRUE(posted.update("0:00:01"));
  EXPECT_FALSE(posted.update("0:00:01"));
  EXPECT_TRUE(posted.update(""));
  EXPECT_TRUE(posted.update(std::nullopt)) << "an empty text and no title differ";
  EXPECT_FALSE(posted.update(std::nullopt)) << "later idle ticks post nothing";
}

}  // namespace
}  // namespace pendro
