// Shared by the updater's tests: files and folder snapshots, a Pendro install tree in miniature,
// and a loopback HTTP server whose answers the test chooses (including lies about the length).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace pendro::testing {

inline void write_text(const std::filesystem::path& path, const std::string& text, mode_t mode = 0644) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  ::chmod(path.c_str(), mode);
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry under `root` with its kind and content: equal snapshots mean nothing changed.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    auto relative = std::filesystem::relative(it->path(), root).string();
    if (it->is_symlink()) {
      entries[relative] = "link:" + std::filesystem::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      entries[relative] = "dir";
    } else {
      entries[relative] = read_text(it->path());
    }
  }
  return entries;
}

// A Pendro install folder in miniature: the program (a script that says its version), the
// AppStream file that marks an install folder, a licence, and the list of these files that the
// install step writes.
inline void make_install_tree(const std::filesystem::path& root, const std::string& version) {
  write_text(root / "bin" / "pendro-desktop", "#!/bin/sh\necho " + version + "\n", 0755);
  write_text(root / "share" / "metainfo" / "com.brovi.pendro.metainfo.xml",
             "<component><releases><release version=\"" + version + "\" date=\"2026-12-13\"/></releases></component>\n");
  write_text(root / "share" / "licenses" / "pendro" / "README", "licences of " + version + "\n");
  write_text(root / "share" / "pendro" / "installed-files",
             "bin/pendro-desktop\nshare/licenses/pendro/README\nshare/metainfo/com.brovi.pendro.metainfo.xml\n");
}

// Serves fixed answers on 127.0.0.1 until destroyed, one connection at a time.
class LoopbackServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::optional<std::size_t> declared_length;  // a larger one cuts the connection early
  };

  LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  void serve_file(const std::string& path, const std::filesystem::path& file) { set(path, {200, read_text(file)}); }

 private:
  void serve() {
    while (!stopping_) {
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      std::istringstream line(request);
      std::string method, path;
      line >> method >> path;
      Answer answer{404, "not found"};
      {
        std::lock_guard lock(mutex_);
        if (auto it = answers_.find(path); it != answers_.end()) answer = it->second;
      }
      std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Length: " +
                         std::to_string(answer.declared_length.value_or(answer.body.size())) +
                         "\r\nConnection: close\r\n\r\n";
      std::string out = head + answer.body;
      for (std::size_t sent = 0; sent < out.size();) {
        ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(client);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::thread thread_;
};

}  // namespace pendro::testing
