/*
 * Routes each named command either onto the caller's thread or onto a task pool, and turns every
 * outcome into an Answer whose json is wire text. run_command holds the ladder of error
 * conversions; run_guarded wraps it so no exception reaches a pool thread or the caller. invoke
 * keeps a count of posted tasks under the Pool's mutex, which wait_all and the destructor wait on.
 * invoke_json decodes and checks the argument text before handing over to invoke.
 */
#include "bridge/dispatcher.h"

#include <condition_variable>
#include <mutex>

#include "bridge/argument_text.h"
#include "bridge/command_table.h"
#include "bridge/task_pool.h"
#include "bridge/wire_text.h"

namespace pendro {
namespace {

// A plain-text rejection is sent as a JSON string, not as the {"code","message"} object.
std::string plain_text(const std::string& text) { return wire_string(text); }

std::string error_json(const BridgeError& error) { return wire_text(bridge_error_to_json(error)); }

}  // namespace

Answer run_command(AppState& app, const CommandSpec& spec, const nlohmann::json& args) {
  try {
    // These checks run before the handler, so whatever they throw is caught below with no handler
    // work done.
    check_argument_texts(spec.name, args);
    CommandContext ctx(app, args, spec);
    // Catch clauses are tried in order, so each type listed before std::exception gets its own
    // answer even if it derives from it.
    return {true, wire_text(spec.handler(ctx))};
  } catch (const ArgumentError& e) {
    return {false, plain_text(e.text())};
  } catch (const BridgeError& e) {
    return {false, error_json(e)};
  } catch (const CoreError& e) {
    return {false, error_json(bridge_error_from_core(e))};
  } catch (const std::exception& e) {
    // Any other standard exception becomes an internal error carrying its what() text.
    return {false, error_json(bridge_error_from_core(internal_error(e.what())))};
  } catch (...) {
    // A throw of a non-standard type has no message, so a fixed text stands in.
    return {false, error_json(bridge_error_from_core(internal_error("la tâche a été interrompue")))};
  }
}

namespace {

// No exception leaves a pool task or the caller's thread: whatever escapes the frame's own catch
// (memory running out while writing the rejection) still answers internal.
Answer run_guarded(AppState& app, const CommandSpec& spec, const nlohmann::json& args) {
  try {
    return run_command(app, spec, args);
  } catch (...) {
    // A literal answer, built without the error conversions that may have been what threw.
    return {false, R"({"code":"internal","message":"Erreur interne : la tâche a été interrompue."})"};
  }
}

}  // namespace

// running counts posted tasks not yet finished, under mutex; done is signalled when it drops back
// to zero.
struct Dispatcher::Pool {
  explicit Pool(std::size_t threads) : pool(threads) {}
  TaskPool pool;
  std::mutex mutex;
  std::condition_variable done;
  std::size_t running = 0;
};

// A thread count of zero is raised to one, so posted commands always have a thread to run on.
Dispatcher::Dispatcher(Platform& platform, const LocalZone& zone, Options options)
    : state_(std::make_unique<AppState>(platform, zone, std::move(options.clock), std::move(options.db_path))),
      pool_(std::make_unique<Pool>(options.threads == 0 ? 1 : options.threads)) {}

// Waiting in the body, before pool_ and state_ are destroyed, keeps running tasks from touching a
// destroyed AppState.
Dispatcher::~Dispatcher() {
  wait_all();
}

bool Dispatcher::invoke(std::string_view name, nlohmann::json args, Reply reply) {
  const CommandSpec* spec = find_command(name);
  if (!spec) return false;
  // Main-thread commands answer synchronously, before invoke returns.
  if (spec->runs == Runs::main) {
    reply(run_guarded(*state_, *spec, args));
    return true;
  }
  {
    // The count rises before the post, so a wait_all right after invoke already waits for this
    // task even if no thread has picked it up yet.
    std::lock_guard lock(pool_->mutex);
    ++pool_->running;
  }
  pool_->pool.post([this, spec, args = std::move(args), reply = std::move(reply)]() mutable {
    Answer answer = run_guarded(*state_, *spec, args);
    try {
      reply(std::move(answer));
    } catch (...) {
      // The reply channel belongs to the shell; a failure there must not take the pool down.
    }
    // The decrement comes after reply, so wait_all returns only once every answer has been
    // delivered or its delivery has failed.
    std::lock_guard lock(pool_->mutex);
    if (--pool_->running == 0) pool_->done.notify_all();
  });
  return true;
}

bool Dispatcher::invoke_json(std::string_view name, std::string_view args_json, Reply reply) {
  // An unknown name returns false before the text is decoded, so malformed arguments to an unknown
  // command never call reply.
  if (!find_command(name)) return false;
  // Empty text stands for no arguments: an empty object.
  nlohmann::json args = nlohmann::json::object();
  try {
    if (!args_json.empty()) {
      ArgumentText text = read_argument_text(args_json);
      // A member named twice is refused with its own plain-text error.
      if (!text.duplicate.empty()) throw duplicate_member_error(name, text.duplicate);
      args = std::move(text.value);
    }
  } catch (const ArgumentError& e) {
    reply({false, plain_text(e.text())});
    return true;
  }
  return invoke(name, std::move(args), std::move(reply));
}

void Dispatcher::wait_all() {
  std::unique_lock lock(pool_->mutex);
  pool_->done.wait(lock, [&] { return pool_->running == 0; });
}

}  // namespace pendro
