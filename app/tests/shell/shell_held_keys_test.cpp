#include <gtest/gtest.h>

#include "shell/held_keys.h"

namespace pendro {
namespace {

constexpr unsigned kCtrl = 37, kW = 25, kEscape = 9, kBackspace = 22, kEnter = 36;

// Ctrl+W pressed here hides the window; both keys stay down (a user still holding them, or an
// input tool that never released them) and repeat when the window has the focus again.
TEST(HeldKeys, KeysStillDownFromBeforeTheFocusAreDroppedUntilReleased) {
  HeldKeys keys;
  keys.focus_in(HeldKeys::Keycodes{});
  EXPECT_FALSE(keys.drop_press(kCtrl));
  EXPECT_FALSE(keys.drop_press(kW));  // the press that hides the window
  keys.focus_in(HeldKeys::Keycodes{kCtrl, kW});
  for (int repeat = 0; repeat < 3; ++repeat) EXPECT_TRUE(keys.drop_press(kW));
  EXPECT_TRUE(keys.drop_release(kW));
  EXPECT_TRUE(keys.drop_release(kCtrl));
  // Pressed again once released: meant for this window.
  EXPECT_FALSE(keys.drop_press(kCtrl));
  EXPECT_FALSE(keys.drop_press(kW));
  EXPECT_FALSE(keys.drop_release(kW));
}

TEST(HeldKeys, WhatTheFocusDoesNotTurnIntoAHeldKey) {
  struct Case {
    const char* what;
    std::optional<HeldKeys::Keycodes> down_at_focus;
    unsigned pressed_before, pressed_after;
  };
  const Case cases[] = {
      // Released while another window had the focus: the release went there.
      {"released elsewhere, then pressed again", HeldKeys::Keycodes{}, kW, kW},
      // Enter still down from the terminal that started a second launch: never pressed here.
      {"held, but pressed for another window", HeldKeys::Keycodes{kEnter}, kEscape, kEnter},
      // A system that cannot tell which keys are down (Wayland repeats keys itself, per focus).
      {"unknown key state", std::nullopt, kEscape, kEscape},
  };
  for (const Case& c : cases) {
    HeldKeys keys;
    keys.focus_in(HeldKeys::Keycodes{});
    keys.drop_press(c.pressed_before);
    keys.focus_in(c.down_at_focus);
    EXPECT_FALSE(keys.drop_press(c.pressed_after)) << c.what;
    EXPECT_FALSE(keys.drop_release(c.pressed_after)) << c.what;
  }
}

TEST(HeldKeys, RepeatsOfAKeyPressedWhileFocusedPassThrough) {
  HeldKeys keys;
  keys.focus_in(HeldKeys::Keycodes{});
  for (int repeat = 0; repeat < 5; ++repeat) EXPECT_FALSE(keys.drop_press(kBackspace));
  EXPECT_FALSE(keys.drop_release(kBackspace));
  // The focus comes again (another window was in front) while nothing is down.
  keys.drop_press(kEscape);
  keys.drop_release(kEscape);
  keys.focus_in(HeldKeys::Keycodes{});
  EXPECT_FALSE(keys.drop_press(kEscape));
}

}  // namespace
}  // namespace pendro
