#include "services/updater.h"

#include <sys/stat.h>

#include <algorithm>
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

std::optional<std::pair<std::uint64_t, std::uint64_t>> file_id(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return std::pair<std::uint64_t, std::uint64_t>{info.st_dev, info.st_ino};
}

// Whether `folder` (a kept or staging folder) holds Pendro's files of an earlier install: an
// install tree's list at its top, or one or two folders down (a staging folder's "old" or unpacked
// tree).
bool holds_old_install(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto listed = [&ec](const fs::path& tree) { return fs::is_regular_file(fs::symlink_status(tree / kInstalledFilesList, ec)); };
  if (listed(folder)) return true;
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    std::error_code status_error;
    if (!item.is_directory(status_error) || item.is_symlink(status_error)) continue;
    if (listed(item.path())) return true;
    for (const auto& inner : fs::directory_iterator(item.path(), status_error)) {
      std::error_code inner_error;
      if (inner.is_directory(inner_error) && !inner.is_symlink(inner_error) && listed(inner.path())) return true;
    }
  }
  return false;
}

// The companions `folder` (a staging folder) holds, each where it lies, when that is all it holds
// but its own marks: a companion at the place of one of its install trees (one or two folders down)
// and the folders leading to them. No file came into the install folder, the user's companion alone
// stayed. Empty when anything else is there.
std::vector<std::filesystem::path> companions_alone(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> companions;
  std::error_code ec;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::none, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    const fs::file_status status = walk->symlink_status(ec);
    if (ec) return {};
    if (fs::is_directory(status)) continue;
    const fs::path relative = walk->path().lexically_relative(folder);
    const auto depth = std::distance(relative.begin(), relative.end());
    if (depth == 1 && is_staging_mark_name(relative.string())) continue;
    const bool at_place = (depth == 3 || depth == 4) && relative.parent_path().filename() == "bin" &&
                          relative.filename() == fs::path(kCompanionPlace).filename();
    if (!at_place || !(fs::is_regular_file(status) || fs::is_symlink(status))) return {};
    companions.push_back(walk->path());
  }
  if (ec) return {};
  std::ranges::sort(companions);
  return companions;
}

void log_quietly(const std::optional<std::filesystem::path>& log_folder, const std::string& message) {
  if (!log_folder) return;
  try {
    append_log_line(*log_folder, log_line(message, static_cast<std::int64_t>(std::time(nullptr))));
  } catch (...) {
    // The Updates tab tells it all the same.
  }
}

}  // namespace

const char* kept_folder_holds_name(KeptFolder::Holds holds) {
  switch (holds) {
    case KeptFolder::Holds::others: return "others";
    case KeptFolder::Holds::old_install: return "old_install";
    case KeptFolder::Holds::companion: return "companion";
  }
  return "others";
}

nlohmann::json kept_folder_json(const KeptFolder& folder) {
  nlohmann::json json = {{"path", folder.path.string()}, {"holds", kept_folder_holds_name(folder.holds)}};
  if (folder.holds == KeptFolder::Holds::companion) {
    nlohmann::json companions = nlohmann::json::array();
    for (const auto& companion : folder.companions) companions.push_back(companion.string());
    json["companions"] = std::move(companions);
    json["place"] = folder.companion_place.string();
  }
  return json;
}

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
    : config_(std::move(config)),
      transfer_(transfer),
      exe_(std::move(exe)),
      started_in_(install_folder_of(exe_)),
      program_id_(file_id(exe_)),
      program_places_{exe_} {
  // A copy started from a staging folder is at home again once the user puts it back.
  if (auto home = home_program(exe_); home != exe_) program_places_.insert(program_places_.begin(), home);
}

std::filesystem::path Updater::program() {
  std::lock_guard lock(mutex_);
  if (program_id_) {
    for (auto place = program_places_.rbegin(); place != program_places_.rend(); ++place) {
      if (file_id(*place) == program_id_) return *place;
    }
  }
  return exe_;
}

void Updater::program_moved_to(const std::filesystem::path& place) {
  {
    std::lock_guard lock(mutex_);
    program_places_.push_back(place);
  }
  // Back in its install folder, the program tidies again what this update left beside it.
  std::lock_guard lock(tidy_mutex_);
  tidied_.reset();
}

std::variant<std::optional<UpdateOffer>, UpdateFailure> Updater::check(const std::function<bool()>& cancelled,
                                                                      const std::optional<std::filesystem::path>& log_folder) {
  tidy(log_folder);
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
  auto declined = install_refusal_for(program());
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
  const std::filesystem::path exe = program();
  if (auto refusal = install_refusal_for(exe)) return {update_refusal(*refusal)};
  InstallResult result = install(*release, *install_folder_of(exe), message, cancelled);
  if (result.kept) {
    // The page relaunches the program as soon as the install resolves: the log says it first.
    log_quietly(log_folder, "fichiers qui ne sont pas à Pendro, venus dans son dossier pendant la mise à jour, gardés "
                            "dans : " + result.kept->string());
  }
  return result;
}

void Updater::tidy(const std::optional<std::filesystem::path>& log_folder) {
  // What an update killed half-way left beside the install folder goes before any new download;
  // what may not go is named in the log, as the Updates tab names it. Once per start, and again
  // when the program comes back into its install folder; never while it runs from elsewhere.
  const std::filesystem::path exe = program();
  auto folder = install_folder_of(exe);
  std::lock_guard lock(tidy_mutex_);
  if (!folder && !staged_told_) {
    // Started from a staging folder, or moved there by a swap that could not put it back: said
    // once, as the Updates tab says it.
    if (auto refusal = install_refusal_for(exe); refusal && refusal->kind == InstallRefusal::Kind::in_staging) {
      staged_told_ = true;
      log_quietly(log_folder, install_refusal_text(*refusal));
    }
  }
  if (!folder || tidied_ == folder) return;
  tidied_ = folder;
  if (!install_folder_refusal(*folder, user_folders())) {
    remove_stale_update_staging(*folder);
    // An old folder set aside whose removal a kill cut short: the rest of it goes as the update
    // would have taken it, and the log says what became of it.
    for (const auto& kept : kept_folders_beside(*folder)) {
      auto finished = finish_set_aside_removal(kept, *folder);
      if (!finished) continue;
      const std::string rest = "reste de l'ancien dossier de Pendro, qu'une mise à jour interrompue n'avait pas fini de "
                               "retirer";
      if (finished->folder_gone) {
        log_quietly(log_folder, rest + ", retiré : " + kept.string());
      } else if (finished->list_gone) {
        log_quietly(log_folder, rest + " : ses fichiers sont retirés ; ce qui n'est pas à Pendro reste dans : " +
                                    kept.string());
      } else {
        log_quietly(log_folder, rest + ", n'a pas pu être retiré ; il reste dans : " + kept.string());
      }
    }
  }
  for (const auto& kept : kept_update_staging(*folder)) {
    if (const auto companions = companions_alone(kept); !companions.empty()) {
      // The file's own path and its place, so that the way back can be typed as it stands.
      for (const auto& companion : companions) {
        log_quietly(log_folder, "programme compagnon (bin/pendro) du dossier d'installation au moment d'une mise à "
                                "jour, qui n'est plus celui du dossier d'installation, gardé, pas supprimé : " +
                                    companion.string() + " ; si c'est celui dont vous vous servez, remettez-le à " +
                                    (*folder / kCompanionPlace).string() + ", puis supprimez le dossier " +
                                    kept.string());
      }
      continue;
    }
    log_quietly(log_folder, "dossier laissé par une mise à jour interrompue ou échouée, gardé à côté du dossier "
                            "d'installation (il n'est jamais supprimé en entier) : " + kept.string());
  }
}

std::vector<KeptFolder> Updater::kept_folders(const std::optional<std::filesystem::path>& log_folder) {
  tidy(log_folder);
  const std::filesystem::path exe = program();
  auto folder = install_folder_of(exe);
  std::optional<std::filesystem::path> running_in;
  if (!folder) {
    // A copy in a staging folder lists its install folder's, but for the one it runs from.
    if (auto staged = staged_copy_of(exe)) {
      folder = staged->install_folder;
      running_in = staged->staging;
    }
  }
  if (!folder) folder = started_in_;
  if (!folder) return {};
  auto holds = [](const std::filesystem::path& path) {
    return holds_old_install(path) ? KeptFolder::Holds::old_install : KeptFolder::Holds::others;
  };
  std::vector<KeptFolder> kept;
  for (auto& path : kept_folders_beside(*folder)) kept.push_back({path, holds(path)});
  for (auto& staging : kept_update_staging(*folder)) {
    if (staging == running_in) continue;
    if (auto companions = companions_alone(staging); !companions.empty()) {
      kept.push_back({staging, KeptFolder::Holds::companion, std::move(companions), *folder / kCompanionPlace});
      continue;
    }
    kept.push_back({staging, holds(staging)});
  }
  return kept;
}

std::optional<InstallRefusal> Updater::staged_copy() {
  auto refusal = install_refusal_for(program());
  if (refusal && refusal->kind == InstallRefusal::Kind::in_staging) return refusal;
  return std::nullopt;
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
  if (swapped.stranded) program_moved_to(*swapped.stranded / "bin" / exe_.filename());
  return {swapped.failure, swapped.kept};
}

}  // namespace pendro
