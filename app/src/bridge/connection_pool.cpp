#include "bridge/connection_pool.h"

#include <sys/stat.h>

#include <optional>

namespace pendro {
namespace {

std::optional<ConnectionPool::FileId> file_id(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return ConnectionPool::FileId{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
}

// A connection fit to lend again: nothing left open by the last action, the pragmas as opened.
bool clean(Db& db) {
  if (db.in_transaction()) {
    try {
      db.exec("ROLLBACK");
    } catch (const CoreError&) {
      return false;
    }
    if (db.in_transaction()) return false;
  }
  return db.foreign_keys_on();
}

}  // namespace

ConnectionPool::ConnectionPool(std::size_t keep) : keep_(keep) {}

ConnectionPool::Lease::Lease(Lease&& other) noexcept
    : pool_(other.pool_), db_(std::move(other.db_)), path_(std::move(other.path_)), file_(other.file_) {
  other.pool_ = nullptr;
}

ConnectionPool::Lease::~Lease() {
  if (pool_ != nullptr) pool_->give_back(std::move(db_), std::move(path_), file_);
}

ConnectionPool::Lease ConnectionPool::take(const std::string& path) {
  std::optional<FileId> current = file_id(path);
  for (;;) {
    std::optional<Idle> candidate;
    {
      std::lock_guard lock(mutex_);
      if (idle_.empty()) break;
      candidate.emplace(std::move(idle_.back()));
      idle_.pop_back();
    }
    // Another file at the path (restored, replaced, removed): this connection still reads the old.
    if (candidate->path != path || !current || !(candidate->file == *current)) continue;
    try {
      // Another program may have migrated the file since (a newer schema is refused by a fresh open).
      if (candidate->db.query_int("PRAGMA user_version") != kSchemaVersion) continue;
    } catch (const CoreError&) {
      continue;
    }
    return Lease(this, std::move(candidate->db), path, candidate->file);
  }
  Db db = open_db(path);
  std::optional<FileId> opened = current ? current : file_id(path);
  return Lease(this, std::move(db), path, opened.value_or(FileId{}));
}

void ConnectionPool::give_back(Db db, std::string path, FileId file) {
  // A path that names no file (a private temporary database) gets a new connection each time.
  if (file == FileId{} || !clean(db)) return;
  std::lock_guard lock(mutex_);
  if (idle_.size() < keep_) idle_.push_back({std::move(db), std::move(path), file});
}

std::size_t ConnectionPool::idle() const {
  std::lock_guard lock(mutex_);
  return idle_.size();
}

}  // namespace pendro
