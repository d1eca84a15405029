#include "platform/gtk/updater_ops.h"

#include "platform/gtk/main_thread.h"
#include "services/update_config.h"

namespace pendro::gtk {
namespace {

std::string text_json(const std::string& text) { return nlohmann::json(text).dump(); }

}  // namespace

UpdaterOperations::UpdaterOperations(const std::filesystem::path& exe)
    : transfer_(curl_update_transfer()), updater_(update_config(), *transfer_, exe) {}

UpdaterOperations::~UpdaterOperations() {
  stopping_ = true;
  std::lock_guard lock(threads_mutex_);
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void UpdaterOperations::start(std::function<void()> work) {
  std::lock_guard lock(threads_mutex_);
  // Finished threads are collected here; a check or an installation is rare, so few pile up.
  threads_.emplace_back(std::move(work));
}

void UpdaterOperations::check(Respond respond) {
  start([this, respond = std::move(respond)] {
    auto result = updater_.check([this] { return stopping_.load(); });
    if (auto* reason = std::get_if<std::string>(&result)) return respond(false, text_json(*reason));
    const auto& offer = std::get<std::optional<UpdateOffer>>(result);
    respond(true, offer ? update_offer_json(*offer).dump() : "null");
  });
}

void UpdaterOperations::download_and_install(const nlohmann::json& args, Message message, Respond respond) {
  auto rid = args.find("rid");
  if (rid == args.end() || !rid->is_number_integer()) {
    return respond(false, text_json("Aucune mise à jour vérifiée à installer : relancez la recherche."));
  }
  if (installing_.exchange(true)) {
    return respond(false, text_json("Une installation est déjà en cours."));
  }
  long long handle = rid->get<long long>();
  start([this, handle, message = std::move(message), respond = std::move(respond)] {
    auto to_page = [message](const nlohmann::json& item) { post_main([message, item] { message(item); }); };
    auto failure = updater_.download_and_install(handle, to_page, [this] { return stopping_.load(); });
    installing_ = false;
    respond(!failure, failure ? text_json(*failure) : "null");
  });
}

}  // namespace pendro::gtk
