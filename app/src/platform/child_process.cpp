#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

extern char** environ;

namespace pendro {
namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = other.release();
    }
    return *this;
  }
  ~Fd() { close(); }
  int get() const { return fd_; }
  int release() { int fd = fd_; fd_ = -1; return fd; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

bool make_pipe(Fd& read_end, Fd& write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end = Fd(fds[0]);
  write_end = Fd(fds[1]);
  return true;
}

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { posix_spawnattr_init(&attributes_); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// The error output is only ever read as a message: past this, it is read and dropped.
constexpr std::size_t kErrorKeptBytes = 64 * 1024;
// Without a pidfd, how often the child's end is looked for.
constexpr int kEndPollMs = 20;
// A group past its limit is asked to end, and killed after this long.
constexpr auto kEndGrace = std::chrono::milliseconds(500);
// How long output still arriving after the child ended is read (a descendant may write on).
constexpr auto kDrainLimit = std::chrono::milliseconds(200);

// One captured stream: the pipe's read end, where its bytes go and how many are kept.
struct Output {
  Fd fd;
  std::string* sink;
  std::size_t keep;
};

// One read; the pipe is closed at its end (or on an error).
void read_once(Output& output) {
  char buffer[8192];
  ssize_t n = ::read(output.fd.get(), buffer, sizeof buffer);
  if (n > 0) {
    std::size_t room = output.keep - std::min(output.keep, output.sink->size());
    output.sink->append(buffer, std::min(room, static_cast<std::size_t>(n)));
  } else if (n == 0 || errno != EINTR) {
    output.fd.close();
  }
}

// Reads what is already in the pipe, without waiting for its end.
void drain(Output& output) {
  const auto until = std::chrono::steady_clock::now() + kDrainLimit;
  while (output.fd.get() >= 0 && std::chrono::steady_clock::now() < until) {
    pollfd fd{output.fd.get(), POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) break;
    read_once(output);
  }
}

// Whether the child has ended, without reaping it: while it is not reaped, its id cannot go to
// another process, so its group can still be signalled safely.
bool has_ended(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) return true;
  }
  return info.si_pid == pid;
}

// Ends the child and everything in its group: asked first, so that it can leave its files in
// order, then killed.
void end_group(pid_t pid, const Fd& ended) {
  ::kill(-pid, SIGTERM);
  ::kill(pid, SIGTERM);  // should it have left its group
  const auto until = std::chrono::steady_clock::now() + kEndGrace;
  while (!has_ended(pid) && std::chrono::steady_clock::now() < until) {
    pollfd fd{ended.get(), POLLIN, 0};
    ::poll(&fd, ended.get() >= 0 ? 1 : 0, kEndPollMs);
  }
  // Its descendants go too, whether or not it ended when asked.
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
}

}  // namespace

ChildResult run_child_process(const std::vector<std::string>& argv, std::optional<std::chrono::milliseconds> limit) {
  ChildRuns once;
  return once.run(argv, limit);
}

ChildRuns::ChildRuns() : ending_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ChildRuns::~ChildRuns() {
  if (ending_fd_ >= 0) ::close(ending_fd_);
}

void ChildRuns::end_all() {
  ending_ = true;
  // Never read: it stays readable for every run waiting now and every one to come.
  if (ending_fd_ >= 0) {
    std::uint64_t one = 1;
    while (::write(ending_fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
}

void ChildRuns::kill_all() {
  std::lock_guard lock(mutex_);
  for (pid_t pid : running_) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);  // should it have left its group
  }
}

ChildResult ChildRuns::run(const std::vector<std::string>& argv, std::optional<std::chrono::milliseconds> limit) {
  ChildResult result;
  if (argv.empty()) {
    result.start_error = "aucun programme";
    return result;
  }
  Fd out_read, out_write, err_read, err_write;
  if (!make_pipe(out_read, out_write) || !make_pipe(err_read, err_write)) {
    result.start_error = std::strerror(errno);
    return result;
  }
  SpawnActions actions;
  posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), out_write.get(), 1);
  posix_spawn_file_actions_adddup2(actions.get(), err_write.get(), 2);
  // A group of its own, so that what it starts can be ended with it.
  SpawnAttributes attributes;
  posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(attributes.get(), 0);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  int spawned = 0;
  {
    // Started and counted at once, so that kill_all misses no child.
    std::lock_guard lock(mutex_);
    if (ending_) {
      result.stopped = true;
      result.start_error = "le programme se ferme";
      return result;
    }
    spawned = ::posix_spawnp(&pid, argv[0].c_str(), actions.get(), attributes.get(), args.data(), environ);
    if (spawned == 0) running_.push_back(pid);
  }
  out_write.close();
  err_write.close();
  if (spawned != 0) {
    result.start_error = std::strerror(spawned);
    return result;
  }
  result.started = true;
  // Readable once the child has ended; -1 on an old kernel. (Called by number: glibc's declaration
  // of the wrapper lacks C linkage for C++.)
  Fd ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

  Output outputs[2] = {{std::move(out_read), &result.out, std::string::npos},
                       {std::move(err_read), &result.err, kErrorKeptBytes}};
  const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
  // The child's own end is what is waited for, not the end of its output: a descendant it left
  // running may hold the pipes open for as long as it lives.
  while (!has_ended(pid)) {
    if (ending_) {
      end_group(pid, ended);
      result.stopped = true;
      break;
    }
    int wait_ms = ended.get() >= 0 && ending_fd_ >= 0 ? -1 : kEndPollMs;
    if (limit) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        end_group(pid, ended);
        result.timed_out = true;
        break;
      }
      auto capped = std::min<std::int64_t>(left.count() + 1, 60'000);
      wait_ms = wait_ms < 0 ? static_cast<int>(capped) : std::min(wait_ms, static_cast<int>(capped));
    }
    pollfd fds[4];
    nfds_t count = 0;
    for (auto& output : outputs) {
      if (output.fd.get() >= 0) fds[count++] = {output.fd.get(), POLLIN, 0};
    }
    if (ended.get() >= 0) fds[count++] = {ended.get(), POLLIN, 0};
    if (ending_fd_ >= 0) fds[count++] = {ending_fd_, POLLIN, 0};
    int ready = ::poll(fds, count, wait_ms);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      for (auto& output : outputs) {
        if (output.fd.get() == fds[i].fd) read_once(output);
      }
    }
  }
  const bool cut_short = result.timed_out || result.stopped;
  // What it wrote before it ended is waiting in the pipes.
  if (!cut_short) {
    for (auto& output : outputs) drain(output);
  }
  {
    // No longer signalled once reaped: its id may then go to another process.
    std::lock_guard lock(mutex_);
    std::erase(running_, pid);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!cut_short && WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else {
    result.signaled = true;
  }
  return result;
}

std::filesystem::path current_exe_path(std::string& error) {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  return path;
}

}  // namespace pendro
