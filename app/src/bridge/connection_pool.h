// The connections commands and background actions run on: a few are kept open between actions so
// that each does not pay for opening the file and compiling its statements again. A connection
// belongs to one action at a time (the lease); it goes back only as clean as a new one: no
// transaction open, foreign keys on. Before it is lent again the file is checked: a file replaced
// or removed meanwhile, or a schema version that is no longer this program's, gets a fresh
// connection (which migrates, or refuses a newer schema).
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "store/db.h"

namespace pendro {

class ConnectionPool {
 public:
  // Keeps at most `keep` idle connections; more are opened when more actions run at once.
  explicit ConnectionPool(std::size_t keep = 4);
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  struct FileId {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileId&) const = default;
  };

  // One connection lent to one action; handed back (or closed) when the lease ends.
  class Lease {
   public:
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    ~Lease();

    Db& db() { return db_; }
    Db* operator->() { return &db_; }
    Db& operator*() { return db_; }
    operator Db&() { return db_; }

   private:
    friend class ConnectionPool;
    Lease(ConnectionPool* pool, Db db, std::string path, FileId file)
        : pool_(pool), db_(std::move(db)), path_(std::move(path)), file_(file) {}
    ConnectionPool* pool_;
    Db db_;
    std::string path_;
    FileId file_;
  };

  // An idle connection still valid for the file at `path`, else a new one. Throws what open_db
  // throws.
  Lease take(const std::string& path);
  std::size_t idle() const;

 private:
  struct Idle {
    Db db;
    std::string path;
    FileId file;
  };
  void give_back(Db db, std::string path, FileId file);

  std::size_t keep_;
  mutable std::mutex mutex_;
  std::vector<Idle> idle_;
};

}  // namespace pendro
