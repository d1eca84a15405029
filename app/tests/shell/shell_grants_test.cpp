/*
 * Checks the operations the shell grants to the popover window. The grant list must hold exactly
 * 100 sorted, distinct keys of the form plugin:<name>|<operation> over eleven plugin names. A key
 * is granted only on an exact match for the "popover" label with the third argument true, and the
 * refusal text names the refused key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "shell/grants.h"

namespace pendro {
namespace {

TEST(ShellGrant, HoldsAHundredSortedKeysEachOnce) {
  auto keys = granted_shell_operations();
  EXPECT_EQ(keys.size(), 100u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), keys.size());
  std::set<std::string_view> addons;
  for (auto k : keys) {
    ASSERT_TRUE(k.starts_with("plugin:")) << k;
    // Takes the plugin name between the 7-character "plugin:" prefix and the '|'; the length is
    // the bar's index minus 7.
    addons.insert(k.substr(7, k.find('|') - 7));
  }
  EXPECT_EQ(addons, (std::set<std::string_view>{"app", "event", "image", "menu", "path", "process",
                                                 "resources", "tray", "updater", "webview", "window"}));
}

TEST(ShellGrant, WhatThePopoverMayAndMayNotCall) {
  for (auto key : {"plugin:app|version", "plugin:event|listen", "plugin:event|unlisten",
                   "plugin:window|close", "plugin:window|start_dragging",
                   "plugin:window|internal_toggle_maximize", "plugin:window|inner_size",
                   "plugin:process|restart", "plugin:updater|check",
                   "plugin:updater|download_and_install", "plugin:updater|kept"}) {
    EXPECT_TRUE(shell_operation_granted("popover", key, true)) << key;
  }
  for (auto key : {"plugin:window|set_size", "plugin:window|show", "plugin:window|hide",
                   "plugin:process|exit", "plugin:autostart|enable",
                   "plugin:global-shortcut|register", "plugin:app|show", "snapshot",
                   "plugin:window|close ", "PLUGIN:WINDOW|CLOSE", ""}) {
    EXPECT_FALSE(shell_operation_granted("popover", key, true)) << key;
  }
}

TEST(ShellGrant, OnlyThePopoversOwnPages) {
  EXPECT_FALSE(shell_operation_granted("settings", "plugin:app|version", true));
  // The label must equal "popover"; a pattern-like label gets nothing.
  EXPECT_FALSE(shell_operation_granted("popover*", "plugin:app|version", true));
  // With false as the third argument even a granted key is refused.
  EXPECT_FALSE(shell_operation_granted("popover", "plugin:app|version", false));
  EXPECT_NE(refusal_text("plugin:window|set_size").find("plugin:window|set_size"), std::string::npos);
}

}  // namespace
}  // namespace pendro
