// The signals that end a session's programs, heard on the main loop instead of ending the process.
#include "platform/gtk/end_signals_gtk.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace pendro::gtk {
namespace {

// Turns the loop until `heard` holds `count` signals or `limit` microseconds have passed.
void turn_until(const std::vector<int>& heard, std::size_t count, gint64 limit = G_USEC_PER_SEC) {
  const gint64 end = g_get_monotonic_time() + limit;
  while (heard.size() < count && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
}

void (*disposition(int signal_number))(int) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  return current.sa_handler;
}

TEST(EndSignals, EachSignalReachesTheLoopAsOftenAsItComesThenGetsItsDefaultBack) {
  // Ignored when the test itself runs as a shell's background job.
  for (int number : {SIGTERM, SIGHUP, SIGINT}) std::signal(number, SIG_DFL);
  std::vector<int> heard;
  {
    EndSignals signals([&](int number) { heard.push_back(number); });
    for (int number : {SIGTERM, SIGHUP, SIGINT, SIGTERM}) {
      std::raise(number);
      turn_until(heard, heard.size() + 1);
    }
    EXPECT_EQ(heard, (std::vector<int>{SIGTERM, SIGHUP, SIGINT, SIGTERM}));
  }
  for (int number : {SIGTERM, SIGHUP, SIGINT}) EXPECT_EQ(disposition(number), SIG_DFL) << number;
}

TEST(EndSignals, ASignalIgnoredFromTheStartStaysIgnored) {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
  std::vector<int> heard;
  {
    EndSignals signals([&](int number) { heard.push_back(number); });
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    turn_until(heard, 2, G_USEC_PER_SEC / 4);
    EXPECT_EQ(heard, std::vector<int>{SIGTERM});
    EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
  }
  EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
  std::signal(SIGHUP, SIG_DFL);
}

}  // namespace
}  // namespace pendro::gtk
