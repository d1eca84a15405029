#include "bridge/dispatcher.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "bridge/command_table.h"

namespace pendro {
namespace {

std::string plain_text(const std::string& text) { return nlohmann::json(text).dump(); }

std::string error_json(const BridgeError& error) { return bridge_error_to_json(error).dump(); }

// Refuses a member named twice in one object, as the page's own decoder does.
class DuplicateGuard {
 public:
  bool operator()(int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    if (event == E::object_start) {
      open_.emplace_back();
    } else if (event == E::object_end) {
      if (!open_.empty()) open_.pop_back();
    } else if (event == E::key && !open_.empty()) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (!open_.back().insert(key).second) throw ArgumentError("duplicate field `" + key + "`");
    }
    return true;
  }

 private:
  std::vector<std::set<std::string>> open_;
};

}  // namespace

nlohmann::json parse_arguments(std::string_view text) {
  auto keys = std::make_shared<DuplicateGuard>();
  try {
    return nlohmann::json::parse(text, [keys](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
      return (*keys)(depth, event, parsed);
    });
  } catch (const nlohmann::json::exception& e) {
    throw ArgumentError(std::string("arguments illisibles : ") + e.what());
  }
}

Answer run_command(AppState& app, const CommandSpec& spec, const nlohmann::json& args) {
  try {
    CommandContext ctx(app, args, spec);
    nlohmann::ordered_json result = spec.handler(ctx);
    try {
      return {true, result.dump()};
    } catch (const nlohmann::json::exception& e) {
      return {false, plain_text(e.what())};
    }
  } catch (const ArgumentError& e) {
    return {false, plain_text(e.text())};
  } catch (const BridgeError& e) {
    return {false, error_json(e)};
  } catch (const CoreError& e) {
    return {false, error_json(bridge_error_from_core(e))};
  } catch (const std::exception& e) {
    return {false, error_json(bridge_error_from_core(internal_error(e.what())))};
  } catch (...) {
    return {false, error_json(bridge_error_from_core(internal_error("la tâche a été interrompue")))};
  }
}

struct Dispatcher::Pool {
  explicit Pool(std::size_t threads) : pool(threads) {}
  asio::thread_pool pool;
  std::mutex mutex;
  std::condition_variable done;
  std::size_t running = 0;
};

Dispatcher::Dispatcher(Platform& platform, const LocalZone& zone, Options options)
    : state_(std::make_unique<AppState>(platform, zone, std::move(options.clock), std::move(options.db_path))),
      pool_(std::make_unique<Pool>(options.threads == 0 ? 1 : options.threads)) {}

Dispatcher::~Dispatcher() {
  wait_all();
  pool_->pool.join();
}

bool Dispatcher::invoke(std::string_view name, nlohmann::json args, Reply reply) {
  const CommandSpec* spec = find_command(name);
  if (!spec) return false;
  if (spec->runs == Runs::main) {
    reply(run_command(*state_, *spec, args));
    return true;
  }
  {
    std::lock_guard lock(pool_->mutex);
    ++pool_->running;
  }
  asio::post(pool_->pool, [this, spec, args = std::move(args), reply = std::move(reply)]() mutable {
    Answer answer = run_command(*state_, *spec, args);
    try {
      reply(std::move(answer));
    } catch (...) {
      // The reply channel belongs to the shell; a failure there must not take the pool down.
    }
    std::lock_guard lock(pool_->mutex);
    if (--pool_->running == 0) pool_->done.notify_all();
  });
  return true;
}

bool Dispatcher::invoke_json(std::string_view name, std::string_view args_json, Reply reply) {
  if (!find_command(name)) return false;
  nlohmann::json args;
  try {
    args = args_json.empty() ? nlohmann::json::object() : parse_arguments(args_json);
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
