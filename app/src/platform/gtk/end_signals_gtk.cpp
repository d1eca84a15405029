#include "platform/gtk/end_signals_gtk.h"

#include <glib-unix.h>

#include <csignal>

namespace pendro::gtk {

struct EndSignals::Watch {
  EndSignalHandler* handler;
  int signal_number;
  guint source = 0;
};

namespace {

// No exception crosses into GLib; the source stays, so that a later signal is heard too.
gboolean on_signal(gpointer data) {
  auto* watch = static_cast<EndSignals::Watch*>(data);
  try {
    (*watch->handler)(watch->signal_number);
  } catch (...) {
  }
  return G_SOURCE_CONTINUE;
}

bool ignored(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

EndSignals::EndSignals(EndSignalHandler handler) : handler_(std::move(handler)) {
  const int numbers[] = {SIGTERM, SIGINT, SIGHUP};
  for (std::size_t i = 0; i < watches_.size(); ++i) {
    // Whoever started the program chose to ignore it (nohup, a shell's background job): so be it.
    if (ignored(numbers[i])) continue;
    watches_[i] = std::make_unique<Watch>(Watch{&handler_, numbers[i]});
    watches_[i]->source = g_unix_signal_add(numbers[i], on_signal, watches_[i].get());
  }
}

EndSignals::~EndSignals() {
  // GLib gives a signal back its default once no source watches it.
  for (auto& watch : watches_) {
    if (watch && watch->source) g_source_remove(watch->source);
  }
}

}  // namespace pendro::gtk
