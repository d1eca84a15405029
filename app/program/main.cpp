// Pendro's entry point: one instance per user session, a tray item, and the popover window that
// shows the embedded front end.
#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "background/action_threads.h"
#include "background/chord.h"
#include "background/end_signals.h"
#include "platform/child_process.h"
#include "store/db.h"
#include "bridge/dispatcher.h"
#include "bridge/dispatcher_gate.h"
#include "background/notifier.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/software_graphics.h"
#include "platform/gtk/startup_trace.h"
#include "shell/app_config.h"
#include "shell/assets.h"
#include "background/ticker.h"
#include "time/zone.h"

namespace pendro {
namespace {

// What lives as long as the primary instance runs.
struct Program {
  std::unique_ptr<LocalZone> zone;
  std::unique_ptr<gtk::GtkShell> shell;
  std::unique_ptr<Dispatcher> dispatcher;
  Chords chords;
  std::unique_ptr<ChordThread> chord_thread;
  std::unique_ptr<TickerThread> ticker_thread;
  int activations = 0;
  bool failed = false;
};

void fail_start(const std::string& why) { std::fprintf(stderr, "erreur au lancement de Pendro : %s\n", why.c_str()); }

void on_startup(GApplication* app, gpointer data) {
  auto* program = static_cast<Program*>(data);
  try {
    program->zone = system_zone();
    program->shell = std::make_unique<gtk::GtkShell>(GTK_APPLICATION(app), embedded_assets());
    program->dispatcher =
        std::make_unique<Dispatcher>(*program->shell, *program->zone, Dispatcher::Options{.db_path = db_path()});
    if (auto error = program->shell->setup(*program->dispatcher)) {
      fail_start(*error);
      program->failed = true;
      return;
    }
    AppState& state = program->dispatcher->state();
    program->shell->follow_launch_at_login(state.temporary_roots);
    install_notification_handler(state);
    install_end_signal_handler(state);
    program->chord_thread = ChordThread::start(state, program->chords);
    program->ticker_thread = TickerThread::start(state, program->chords);
  } catch (const std::exception& e) {
    fail_start(e.what());
    program->failed = true;
    return;
  }
  gtk::startup_mark("window-ready");
  // The window stays open (hidden) for the whole run; this keeps the loop even without it.
  g_application_hold(app);
  program->shell->set_loop_running(true);
}

// The first activation is the start itself (the popover stays hidden); every later one is a second
// launch of the program, which only shows the popover.
void on_activate(GApplication* app, gpointer data) {
  auto* program = static_cast<Program*>(data);
  if (program->failed) {
    g_application_quit(app);
    return;
  }
  if (program->activations++ > 0 && program->shell) program->shell->show_popover();
}

// The configuration is read on a thread of its own with a roomy stack, before anything else runs.
AppConfig load_config() {
  struct Job {
    AppConfig config;
  } job{};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    static_cast<Job*>(arg)->config = app_config();
    return nullptr;
  };
  if (pthread_create(&thread, &attr, body, &job) != 0) {
    pthread_attr_destroy(&attr);
    std::fprintf(stderr, "erreur au lancement de Pendro : configuration illisible\n");
    std::_Exit(1);
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  return job.config;
}

int run(int argc, char** argv) {
  gtk::startup_mark("main");
  // Read now: once an update has swapped the install folder, /proc/self/exe names the old copy.
  std::string exe_error;
  const std::filesystem::path start_exe = current_exe_path(exe_error);
  const AppConfig config = load_config();
  gtk::mark_main_thread();
  // Placing the popover and growing it into the settings window need window positions, which
  // only X11 (XWayland included) lets a program set.
  gdk_set_allowed_backends("x11,*");
  std::optional<gtk::SoftwareOnlyGraphics> software_graphics;
  if (!std::getenv("PENDRO_GPU")) software_graphics.emplace();
  if (!gtk_init_check(&argc, &argv)) {
    fail_start("aucun affichage graphique");
    return 1;
  }
  software_graphics.reset();
  gtk::startup_mark("toolkit-ready");
  g_set_application_name(std::string(config.product_name).c_str());
  g_set_prgname("pendro");

  Program program;
  GtkApplication* app = gtk_application_new(std::string(config.identifier).c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app, "startup", G_CALLBACK(on_startup), &program);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), &program);
  // A second launch hands over to the running instance (which shows the popover) and ends here.
  // Arguments play no part: a second launch only shows the popover, whatever it was given.
  char* no_arguments[] = {argv[0], nullptr};
  int status = g_application_run(G_APPLICATION(app), 1, no_arguments);

  bool restart = false;
  if (program.shell) {
    program.shell->set_loop_running(false);
    if (program.shell->exit_requested()) status = program.shell->exit_status();
    restart = program.shell->restart_requested();
    // Before the loop turns again: the end signals' handler reaches the state freed below. The
    // quit is under way, its wait for running writes spent: a signal now ends the program at once.
    program.shell->set_end_signal_handler({});
    // Whatever ended the loop (a quit has done it already; a restart after an update has not):
    // the commands waited for below must not wait on a child that hangs.
    program.shell->end_children();
  }
  if (program.failed) status = 1;
  // The threads may be waiting for a step on the main thread: it runs while they stop.
  auto pump = [] { g_main_context_iteration(nullptr, FALSE); };
  // The menus', notifications' and signals' actions still running (a quit that lost the race to
  // another one, a button's write) reach that state too.
  end_action_threads(pump);
  if (program.ticker_thread) program.ticker_thread->stop(pump);
  if (program.chord_thread) program.chord_thread->stop(pump);
  // The commands still running may wait on the main thread too (the window's frame): the loop
  // keeps turning while the dispatcher waits for them, and what it delivers meanwhile (a page
  // message, a menu item, a text-scale change) finds the gate closed.
  if (program.shell) {
    end_dispatcher(
        program.shell->dispatcher_gate(), program.dispatcher, [] { g_main_context_iteration(nullptr, TRUE); },
        [] { g_main_context_wakeup(nullptr); });
  }
  // Last, once nothing can post any more: the notifications whose buttons only this instance
  // answers leave the screen with it.
  program.shell.reset();
  g_object_unref(app);         // releases the single-instance name before a restart

  if (restart && !start_exe.empty()) execv(start_exe.c_str(), argv);
  return status;
}

}  // namespace
}  // namespace pendro

int main(int argc, char** argv) { return pendro::run(argc, argv); }
