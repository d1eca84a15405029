/*
 * Runs the updater's check, its download and install, and its listing of kept folders, each on a
 * detached thread, and answers through `respond` with JSON text. start counts the running threads
 * under running_mutex_. The destructor sets stopping_, which each updater call polls through its
 * stop callback, then waits until the count is zero. installing_ allows only one install at a
 * time, and progress items reach the page through post_main.
 */
#include "platform/gtk/updater_ops.h"

#include <thread>

#include "bridge/wire_text.h"
#include "platform/gtk/main_thread.h"
#include "services/update_config.h"
#include "services/updater_log.h"

namespace pendro::gtk {
namespace {

// The updater's log folder; none when it cannot be told.
std::optional<std::filesystem::path> updater_log_folder() {
  // log_dir may throw; in that case the updater gets no folder instead.
  try {
    return log_dir();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

UpdaterOperations::UpdaterOperations(const std::filesystem::path& exe)
    : transfer_(curl_update_transfer()), updater_(update_config(), *transfer_, exe) {}

UpdaterOperations::~UpdaterOperations() {
  stopping_ = true;  // a transfer in progress stops within a second
  std::unique_lock lock(running_mutex_);
  // Waits until every detached thread has decremented `running_` after its work ended.
  running_done_.wait(lock, [this] { return running_ == 0; });
}

void UpdaterOperations::start(std::function<void()> work) {
  {
    std::lock_guard lock(running_mutex_);
    // The count rises before the thread exists, so a destructor that runs now still waits for this
    // work.
    ++running_;
  }
  std::thread([this, work = std::move(work)]() mutable {
    work();
    work = nullptr;  // what it holds goes before the destructor may proceed
    std::lock_guard lock(running_mutex_);
    --running_;
    // Notified under the lock, so the destructor cannot read zero and end before this thread is
    // done with the mutex.
    running_done_.notify_all();
  }).detach();
}

void UpdaterOperations::check(Respond respond) {
  start([this, respond = std::move(respond)] {
    auto result = updater_.check([this] { return stopping_.load(); }, updater_log_folder());
    // A failure answers false with its failure JSON. No offer answers true with the text "null".
    if (auto* failure = std::get_if<UpdateFailure>(&result)) return respond(false, wire_text(update_failure_json(*failure)));
    const auto& offer = std::get<std::optional<UpdateOffer>>(result);
    respond(true, offer ? wire_text(update_offer_json(*offer)) : "null");
  });
}

void UpdaterOperations::download_and_install(const nlohmann::json& args, Message message, Respond respond) {
  auto rid = args.find("rid");
  // A missing or non-integer "rid" is answered with the not-checked failure, and no thread is
  // started.
  if (rid == args.end() || !rid->is_number_integer()) {
    return respond(false, wire_text(update_failure_json(not_checked_failure())));
  }
  // exchange returns the previous value, so a second call made while the first runs is refused.
  // The flag stays set until the thread clears it.
  if (installing_.exchange(true)) {
    return respond(false, wire_text(update_failure_json(install_running_failure())));
  }
  long long handle = rid->get<long long>();
  start([this, handle, message = std::move(message), respond = std::move(respond)] {
    // Each progress item is copied into a closure that runs `message` on the main thread.
    auto to_page = [message](const nlohmann::json& item) { post_main([message, item] { message(item); }); };
    // No log folder: the page still hears where the kept files are.
    auto result =
        updater_.download_and_install(handle, to_page, [this] { return stopping_.load(); }, updater_log_folder());
    // Cleared before the answer is sent, so another install may start as soon as this one has
    // ended.
    installing_ = false;
    // Each failure comes with its code, so that the page tells it in the user's language.
    if (result.failure) return respond(false, wire_text(update_failure_json(*result.failure)));
    respond(true, result.kept ? wire_text(nlohmann::json{{"kept", result.kept->string()}}) : "null");
  });
}

void UpdaterOperations::kept(Respond respond) {
  start([this, respond = std::move(respond)] {
    nlohmann::json folders = nlohmann::json::array();
    for (const auto& folder : updater_.kept_folders(updater_log_folder())) {
      folders.push_back(kept_folder_json(folder));
    }
    auto staged = updater_.staged_copy();
    nlohmann::json answer = {{"folders", std::move(folders)},
                             {"staged_copy", staged ? update_failure_json(update_refusal(*staged)) : nlohmann::json(nullptr)}};
    respond(true, wire_text(answer));
  });
}

}  // namespace pendro::gtk
