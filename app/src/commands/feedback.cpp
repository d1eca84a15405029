/*
 * Command handlers that need no database: opening links, sending an issue report, the system and
 * notice texts, appending to the updater log, and showing the log or database file. Showing goes
 * through reveal_shown_file, which adds the file's path to a failing BridgeError. Paths in answers
 * are converted with lossy_utf8 so any bytes are representable in JSON.
 */
#include "commands/feedback.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "services/about.h"
#include "bridge/command.h"
#include "services/feedback.h"
#include "services/feedback_config.h"
#include "services/links.h"
#include "services/updater_log.h"
#include "text/unicode.h"

namespace pendro {

nlohmann::ordered_json cmd_open_link(CommandContext& ctx) {
  std::string target = ctx.text("target");
  open_link_target(ctx.app.platform, target, feedback_config());
  return nullptr;
}

nlohmann::ordered_json cmd_report_send(CommandContext& ctx) {
  std::string why;
  // read_draft fills why when it fails; that text becomes the bad_argument for the draft key.
  std::optional<Draft> draft = read_draft(ctx.required("draft"), why);
  if (!draft) throw ctx.bad_argument("draft", why);
  send_report(*draft, feedback_config(), os_version_text());
  return nullptr;
}

nlohmann::ordered_json cmd_system_info(CommandContext&) {
  nlohmann::ordered_json info = nlohmann::ordered_json::object();
  info["os"] = os_version_text();
  return info;
}

// The page asks in its language ("en" or "fr"); without one, French, as before.
nlohmann::ordered_json cmd_notice_text(CommandContext& ctx) {
  const std::optional<std::string> language = ctx.opt_text("language");
  // Any value other than "en", including an absent one, selects French.
  return notice_text(language == "en" ? NoticeLanguage::english : NoticeLanguage::french);
}

nlohmann::ordered_json cmd_update_log(CommandContext& ctx) {
  std::string message = ctx.text("message");
  std::filesystem::path folder = log_dir();
  // A clock reading below zero is raised to 0 before the line is stamped.
  append_log_line(folder, log_line(message, std::max<std::int64_t>(ctx.app.clock(), 0)));
  return nullptr;
}

namespace {

// The file is there though nothing could show it: the refusal names it, for the user to open it
// by hand.
void reveal_shown_file(Platform& platform, const std::filesystem::path& file) {
  try {
    reveal_in_finder(platform, file);
  } catch (BridgeError& unshown) {
    // Only BridgeError is caught; any other exception passes through without the path.
    throw std::move(unshown).with_path(lossy_utf8(file.native()));
  }
}

}  // namespace

nlohmann::ordered_json cmd_update_log_reveal(CommandContext& ctx) {
  // The log file is created if needed, so there is always a file to show.
  std::filesystem::path file = ensure_log_file(log_dir());
  reveal_shown_file(ctx.app.platform, file);
  // Answers the shown file's path as text.
  return lossy_utf8(file.native());
}

nlohmann::ordered_json cmd_database_reveal(CommandContext& ctx) {
  std::filesystem::path path = ctx.app.db_path;
  struct stat info {};
  // Any stat failure, not only a missing file, gives the no_database refusal before revealing is
  // tried.
  if (::stat(path.c_str(), &info) != 0) throw BridgeError("open_failed", "La base de Pendro n'existe pas encore.").with_reason("no_database");
  reveal_shown_file(ctx.app.platform, path);
  return lossy_utf8(path.native());
}

}  // namespace pendro
