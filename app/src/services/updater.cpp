#include "services/updater.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "services/bundle_unpack.h"
#include "services/feedback_config.h"
#include "services/install_location.h"
#include "services/install_swap.h"
#include "services/install_tree.h"
#include "services/minisign.h"
#include "services/update_staging.h"
#include "services/updater_log.h"

namespace pendro {
namespace {

UpdateFailure not_stored() {
  return update_failure("update_not_stored",
                        "La mise à jour n'a pas pu être enregistrée sur le disque ; rien n'a été installé.");
}

// Progress goes to the page in pieces of at least this much, so that a fast download does not
// flood the page's event loop.
constexpr std::size_t kProgressStep = 64 * 1024;

UpdateFailure transfer_failure(const TransferResult& result, bool bundle) {
  using Kind = TransferResult::Kind;
  const std::string what = bundle ? "L'archive de la mise à jour" : "Le fichier des mises à jour";
  switch (result.kind) {
    case Kind::ok: break;
    case Kind::refused_address:
      return update_failure("update_refused_address",
                            "Adresse de mise à jour refusée (https seulement) : " + result.detail + ".", result.detail);
    case Kind::unreachable:
      return update_failure("update_unreachable", "Le serveur des mises à jour est injoignable : " + result.detail + ".",
                            result.detail);
    case Kind::http_status:
      if (result.status == 404) {
        return update_failure(bundle ? "update_bundle_missing" : "update_feed_missing",
                              what + " est introuvable sur le serveur (réponse 404).");
      }
      return update_failure("update_server_status",
                            "Le serveur des mises à jour a répondu " + std::to_string(result.status) + ".",
                            std::to_string(result.status));
    case Kind::too_large:
      return update_failure(bundle ? "update_bundle_too_large" : "update_feed_too_large",
                            what + " dépasse la taille permise.");
    case Kind::interrupted:
      return update_failure("update_interrupted",
                            "Le téléchargement s'est interrompu : " + result.detail + " ; rien n'a été installé.",
                            result.detail);
    case Kind::not_stored: return not_stored();
    case Kind::cancelled: return update_failure("update_cancelled", "Le téléchargement a été annulé.");
  }
  return update_failure("update_interrupted", "Le téléchargement s'est interrompu ; rien n'a été installé.");
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The unpacked program's top: the tree itself, or its one folder; it must hold the program.
std::optional<std::filesystem::path> unpacked_top(const std::filesystem::path& tree, const std::string& program) {
  std::error_code ec;
  auto holds_program = [&](const std::filesystem::path& top) {
    auto exe = top / "bin" / program;
    return std::filesystem::is_regular_file(exe, ec) &&
           (std::filesystem::status(exe, ec).permissions() & std::filesystem::perms::owner_exec) !=
               std::filesystem::perms::none;
  };
  if (holds_program(tree)) return tree;
  std::optional<std::filesystem::path> only;
  for (const auto& item : std::filesystem::directory_iterator(tree, ec)) {
    if (only) return std::nullopt;
    only = item.path();
  }
  if (only && std::filesystem::is_directory(*only, ec) && !std::filesystem::is_symlink(*only, ec) &&
      holds_program(*only)) {
    return only;
  }
  return std::nullopt;
}

}  // namespace

UpdateFailure not_checked_failure() {
  return update_failure("update_not_checked", "Aucune mise à jour vérifiée à installer : relancez la recherche.");
}

UpdateFailure install_running_failure() {
  return update_failure("update_busy", "Une installation est déjà en cours.");
}

nlohmann::json update_offer_json(const UpdateOffer& offer) {
  nlohmann::ordered_json json;
  json["version"] = offer.version;
  json["date"] = offer.date.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(offer.date);
  json["body"] = offer.notes;
  json["rid"] = offer.handle;
  json["declined"] = nullptr;
  nlohmann::json answer = nlohmann::json::parse(json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (offer.declined) answer["declined"] = update_failure_json(update_refusal(*offer.declined));
  return answer;
}

Updater::Updater(UpdateConfig config, UpdateTransfer& transfer, std::filesystem::path exe)
    : config_(std::move(config)), transfer_(transfer), exe_(std::move(exe)), started_in_(install_folder_of(exe_)) {}

std::variant<std::optional<UpdateOffer>, UpdateFailure> Updater::check(const std::function<bool()>& cancelled,
                                                                      const std::optional<std::filesystem::path>& log_folder) {
  tidy_once(log_folder);
  if (config_.endpoints.empty()) {
    return update_failure("update_no_feed", "Aucune adresse de mises à jour n'est configurée.");
  }
  const std::string& endpoint = config_.endpoints.front();
  std::string text;
  TransferRequest request{endpoint, config_.manifest_max_bytes, config_.connect_timeout_seconds,
                          config_.manifest_timeout_seconds, config_.manifest_timeout_seconds};
  TransferHooks hooks;
  hooks.received = [&text](const char* data, std::size_t size) {
    text.append(data, size);
    return true;
  };
  hooks.cancelled = cancelled;
  TransferResult result = transfer_.fetch(request, hooks);
  if (result.kind != TransferResult::Kind::ok) {
    UpdateFailure failure = transfer_failure(result, false);
    // The page names the server it could not reach: the feed's own, which need not be the built-in one.
    if (result.kind == TransferResult::Kind::unreachable) failure.host = std::string(address_host(endpoint));
    return failure;
  }

  auto parsed = parse_release_manifest(text, config_.platform, endpoint);
  if (auto* failure = std::get_if<UpdateFailure>(&parsed)) return *failure;
  auto& release = std::get<ReleaseManifest>(parsed);
  auto offered = parse_release_version(release.version);
  auto current = parse_release_version(config_.current_version);
  if (!offered || !current || compare_release_versions(*offered, *current) <= 0) {
    return std::optional<UpdateOffer>{};
  }
  auto declined = install_refusal_for(exe_);
  std::lock_guard lock(mutex_);
  UpdateOffer offer{release.version, release.pub_date, release.notes, ++handle_, std::move(declined)};
  offered_ = std::move(release);
  return std::optional<UpdateOffer>(std::move(offer));
}

InstallResult Updater::download_and_install(long long handle, const std::function<void(const nlohmann::json&)>& message,
                                            const std::function<bool()>& cancelled,
                                            const std::optional<std::filesystem::path>& log_folder) {
  std::optional<ReleaseManifest> release;
  {
    std::lock_guard lock(mutex_);
    if (offered_ && handle == handle_) release = offered_;
  }
  if (!release) return {not_checked_failure()};
  if (auto refusal = install_refusal_for(exe_)) return {update_refusal(*refusal)};
  InstallResult result = install(*release, *install_folder_of(exe_), message, cancelled);
  if (result.kept && log_folder) {
    // The page relaunches the program as soon as the install resolves: the log says it first.
    try {
      append_log_line(*log_folder, log_line("fichiers qui ne sont pas à Pendro, venus dans son dossier pendant la "
                                            "mise à jour, gardés dans : " + result.kept->string(),
                                            static_cast<std::int64_t>(std::time(nullptr))));
    } catch (...) {
      // The page hears of the kept folder all the same.
    }
  }
  return result;
}

void Updater::tidy_once(const std::optional<std::filesystem::path>& log_folder) {
  // What an update killed half-way left beside the install folder goes before any new download;
  // what may not go is named in the log, as the Updates tab names it.
  std::call_once(stale_staging_tidied_, [this, &log_folder] {
    auto folder = install_folder_of(exe_);
    if (!folder) return;
    if (!install_folder_refusal(*folder, user_folders())) remove_stale_update_staging(*folder);
    if (!log_folder) return;
    for (const auto& kept : kept_update_staging(*folder)) {
      try {
        append_log_line(*log_folder, log_line("dossier laissé par une mise à jour interrompue ou échouée, gardé à côté "
                                              "du dossier d'installation (il n'est jamais supprimé en entier) : " +
                                                  kept.string(),
                                              static_cast<std::int64_t>(std::time(nullptr))));
      } catch (...) {
        return;  // the Updates tab names it all the same
      }
    }
  });
}

std::vector<std::filesystem::path> Updater::kept_folders(const std::optional<std::filesystem::path>& log_folder) {
  tidy_once(log_folder);
  // An install folder that an update could not put back is found no more from the program's path.
  auto folder = install_folder_of(exe_);
  if (!folder) folder = started_in_;
  if (!folder) return {};
  auto kept = kept_folders_beside(*folder);
  for (auto& staging : kept_update_staging(*folder)) kept.push_back(std::move(staging));
  return kept;
}

InstallResult Updater::install(const ReleaseManifest& release, const std::filesystem::path& folder,
                               const std::function<void(const nlohmann::json&)>& message,
                               const std::function<bool()>& cancelled) {
  auto fail = [](UpdateFailure failure) { return InstallResult{std::move(failure)}; };
  const std::string nothing_installed = " : rien n'a été installé.";
  auto key = parse_public_key_setting(config_.pubkey);
  if (!key) {
    return fail(update_failure("update_key_unreadable",
                               "La clé publique des mises à jour est illisible : aucune mise à jour ne peut être "
                               "vérifiée."));
  }
  UpdateStaging staging(folder);
  if (staging.path().empty()) {
    return fail(update_failure("update_staging_failed",
                               "Le dossier de la mise à jour n'a pas pu être créé à côté de " + folder.string() + ".",
                               folder.string()));
  }

  // 2. Download.
  const std::filesystem::path bundle = staging.path() / "bundle.tar.gz";
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(bundle.c_str(), "wb"));
  if (!out) return fail(not_stored());
  std::size_t pending = 0;
  auto flush_progress = [&] {
    if (pending == 0) return;
    message({{"event", "Progress"}, {"data", {{"chunkLength", pending}}}});
    pending = 0;
  };
  TransferHooks hooks;
  hooks.started = [&](std::optional<std::uint64_t> length) {
    nlohmann::json data = {{"contentLength", length ? nlohmann::json(*length) : nlohmann::json(nullptr)}};
    message({{"event", "Started"}, {"data", data}});
  };
  hooks.received = [&](const char* data, std::size_t size) {
    if (std::fwrite(data, 1, size, out.get()) != size) return false;
    pending += size;
    if (pending >= kProgressStep) flush_progress();
    return true;
  };
  hooks.cancelled = cancelled;
  TransferRequest request{release.url, config_.bundle_max_bytes, config_.connect_timeout_seconds,
                          config_.bundle_timeout_seconds, config_.stall_seconds};
  TransferResult result = transfer_.fetch(request, hooks);
  flush_progress();
  const bool closed = std::fclose(out.release()) == 0;
  if (result.kind != TransferResult::Kind::ok) return fail(transfer_failure(result, true));
  if (!closed) return fail(not_stored());

  // 3. Verify, before a single entry is unpacked. The page hears of the end of the download only
  // now, so that what it tells of it ("signature vérifiée") is true.
  switch (verify_file_signature(bundle, release.signature, *key)) {
    case SignatureCheck::valid: break;
    case SignatureCheck::other_key:
      return fail(update_failure("update_signature_other_key",
                                 "La mise à jour est signée d'une autre clé que celle de Pendro" + nothing_installed));
    case SignatureCheck::unreadable:
      return fail(update_failure("update_signature_unreadable",
                                 "La signature de la mise à jour est illisible" + nothing_installed));
    case SignatureCheck::no_file:
      return fail(update_failure("update_download_unreadable",
                                 "La mise à jour téléchargée est illisible" + nothing_installed));
    case SignatureCheck::mismatch:
      return fail(update_failure("update_signature_mismatch",
                                 "La signature de la mise à jour ne correspond pas (archive altérée ou incomplète)" +
                                     nothing_installed));
  }
  message({{"event", "Finished"}});

  // 4. Unpack beside the install folder.
  const std::filesystem::path tree = staging.path() / "tree";
  if (auto failure = unpack_bundle(bundle, tree)) {
    return fail(update_failure("update_unpack_failed", *failure + " Rien n'a été installé."));
  }
  std::error_code ec;
  std::filesystem::remove(bundle, ec);
  auto top = unpacked_top(tree, exe_.filename().string());
  if (!top) {
    return fail(update_failure("update_bundle_not_pendro", "L'archive de la mise à jour ne contient pas Pendro" +
                                                               nothing_installed));
  }
  // The new folder must be Pendro's alone as well, or the next update would be declined.
  if (auto foreign = foreign_in_install_tree(*top)) {
    return fail(update_failure("update_bundle_not_only_pendro",
                               "L'archive de la mise à jour ne contient pas que Pendro (" +
                                   foreign_item_text(*foreign) + ")" + nothing_installed,
                               foreign->path));
  }

  // 5. Swap, the folder checked once more: the download left time to put something in it.
  if (auto refusal = install_folder_refusal(folder, user_folders())) return fail(update_refusal(*refusal));
  // From here the staging folder may hold what was at the install folder's place: marked first, so
  // that not even a crash lets a later cleanup remove it whole.
  if (int error = staging.mark_kept()) return fail(swap_failure(error));
  SwapOutcome swapped = swap_install_folder(folder, *top, staging.path() / "old", swap_hooks_);
  // What could be put nowhere else stays where it lies, in the staging folder; so does the old
  // install folder when it could not be put back, whole.
  auto inside_staging = [&staging](const std::optional<std::filesystem::path>& path) {
    return path && path->string().starts_with(staging.path().string() + "/");
  };
  if (inside_staging(swapped.kept) || inside_staging(swapped.stranded)) staging.keep();
  return {swapped.failure, swapped.kept};
}

}  // namespace pendro
