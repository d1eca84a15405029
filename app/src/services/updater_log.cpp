/*
 * Writes the updater's log. It finds the log folder from the environment, turns each message into
 * one UTC-stamped line, and appends that line under a process-wide lock, first renaming an
 * oversized log over the single backup. Each step that fails, from creating the folder to closing
 * the file, throws a log_unavailable BridgeError prefixed with that step's context.
 */
#include "services/updater_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>

#include "bridge/bridge_error.h"
#include "text/unicode.h"

namespace pendro {
namespace {

constexpr std::string_view kWriteContext = "Écriture du journal impossible";

// A file descriptor closed on every road out.
class File {
 public:
  // Takes ownership of fd; a negative one, from a failed open, is held but never closed.
  explicit File(int fd) : fd_(fd) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that a failure to close can be reported.
  int close() {
    // Setting -1 keeps the destructor from closing the descriptor a second time.
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string errno_text(int error) { return std::generic_category().message(error); }

int open_for_append(const std::filesystem::path& file) {
  // O_CLOEXEC keeps the descriptor out of programs this one starts; 0666 is reduced by the
  // creation mask, and without O_TRUNC an existing log keeps its lines.
  return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

void create_folder(const std::filesystem::path& folder, std::string_view context) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);  // 0777 before the creation mask
  if (ec) throw log_unavailable_error(context, ec.message());
}

// Serialises rotation and appending inside the program, so that a rotation never moves a log
// that another call has just started over the backup.
std::mutex& log_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

BridgeError log_unavailable_error(std::string_view context, std::string_view description) {
  return BridgeError("log_unavailable", std::string(context) + " : " + std::string(description) + ".");
}

std::filesystem::path log_dir(const EnvReader& env) {
  const char* state = env("XDG_STATE_HOME");
  // A relative XDG folder is not valid and is ignored.
  if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "com.brovi.pendro";
  const char* home = env("HOME");
  if (home == nullptr || home[0] == '\0') {
    throw BridgeError("log_unavailable", "Dossier des journaux introuvable : dossier personnel inconnu.");
  }
  return std::filesystem::path(home) / ".local/state/com.brovi.pendro";
}

std::string utc_timestamp(std::int64_t seconds) {
  // A negative instant is clamped to 0, and a time that gmtime_r cannot break down is stamped as 0
  // as well.
  std::time_t at = static_cast<std::time_t>(seconds < 0 ? 0 : seconds);
  std::tm parts{};
  if (::gmtime_r(&at, &parts) == nullptr) {
    at = 0;
    ::gmtime_r(&at, &parts);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::string log_message_text(std::string_view message) {
  std::string blanked;
  blanked.reserve(message.size());
  for (std::size_t at = 0; at < message.size();) {
    Utf8Char c = utf8_char_at(message, at);
    if (is_control(c.code)) {
      blanked += ' ';
    } else {
      append_utf8(blanked, c.code);  // an ill-formed byte becomes U+FFFD: the log stays UTF-8
    }
    at += c.length;
  }
  return shorten_chars(trim_white(blanked), kLogMessageMaxChars);
}

std::string log_line(std::string_view message, std::int64_t now) {
  return utc_timestamp(now) + " " + log_message_text(message) + "\n";
}

void append_log_line(const std::filesystem::path& folder, std::string_view line) {
  std::lock_guard lock(log_mutex());
  create_folder(folder, kWriteContext);
  const std::filesystem::path file = folder / kLogFileName;

  struct stat info {};
  // The size is checked before writing, and only strictly past the limit counts: a log of exactly
  // 262,144 bytes is kept, and a log may exceed the limit by the line appended after the check.
  // The rename replaces any earlier backup.
  if (::stat(file.c_str(), &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > kLogRotateBytes) {
    std::error_code ec;
    std::filesystem::rename(file, folder / kLogBackupName, ec);
    if (ec) throw log_unavailable_error(kWriteContext, ec.message());
  }

  File out(open_for_append(file));
  if (out.get() < 0) throw log_unavailable_error(kWriteContext, errno_text(errno));
  // write may take only part of the line; the loop resumes where it stopped and retries a call
  // interrupted by a signal.
  std::size_t written = 0;
  while (written < line.size()) {
    ssize_t n = ::write(out.get(), line.data() + written, line.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw log_unavailable_error(kWriteContext, errno_text(errno));
    }
    written += static_cast<std::size_t>(n);
  }
  // Both the flush and the close are checked so that a return means the line reached storage; if
  // anything throws first, the File destructor closes the descriptor.
  if (::fsync(out.get()) != 0) throw log_unavailable_error(kWriteContext, errno_text(errno));
  if (out.close() != 0) throw log_unavailable_error(kWriteContext, errno_text(errno));
}

std::filesystem::path ensure_log_file(const std::filesystem::path& folder) {
  create_folder(folder, "Création du dossier des journaux impossible");
  const std::filesystem::path file = folder / kLogFileName;
  // Opened only to create the file; File closes it on return.
  File out(open_for_append(file));
  if (out.get() < 0) throw log_unavailable_error("Ouverture du journal impossible", errno_text(errno));
  return file;
}

}  // namespace pendro
