// The shell's updater operations for the page ("plugin:updater|check",
// "plugin:updater|download_and_install" and "plugin:updater|kept"): the updater's work runs on
// threads of its own, never on the main thread; answers and progress messages come back through
// the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "services/update_transfer.h"
#include "services/updater.h"

namespace pendro::gtk {

class UpdaterOperations {
 public:
  // respond(ok, json text); message(channel message) runs on the main thread.
  using Respond = std::function<void(bool, std::string)>;
  using Message = std::function<void(const nlohmann::json&)>;

  explicit UpdaterOperations(const std::filesystem::path& exe);
  ~UpdaterOperations();  // stops the transfers and waits for the running operations

  void check(Respond respond);
  void download_and_install(const nlohmann::json& args, Message message, Respond respond);
  void kept(Respond respond);

 private:
  void start(std::function<void()> work);

  std::unique_ptr<UpdateTransfer> transfer_;
  Updater updater_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> installing_{false};
  // Operations run on threads of their own, detached; the count lets the destructor wait for them.
  std::mutex running_mutex_;
  std::condition_variable running_done_;
  int running_ = 0;
};

}  // namespace pendro::gtk
