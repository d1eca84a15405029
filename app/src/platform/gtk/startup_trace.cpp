/*
 * Prints start-up milestones with wall-clock milliseconds, checking PENDRO_TRACE_STARTUP only on
 * the first call.
 */
#include "platform/gtk/startup_trace.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>

namespace pendro::gtk {

void startup_mark(const char* what) {
  static const bool on = std::getenv("PENDRO_TRACE_STARTUP") != nullptr;
  if (on) std::fprintf(stderr, "pendro-startup %s %lld\n", what, static_cast<long long>(g_get_real_time() / 1000));
}

}  // namespace pendro::gtk
