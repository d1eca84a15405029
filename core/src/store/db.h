// The database connection: a thin RAII layer over SQLite that turns every failure into a CoreError.
// sqlite3.h stays out of this header so the domain never sees the C API.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pendro {

inline constexpr int kSchemaVersion = 10;

// A NULL to bind; optional<T> without a value binds NULL too.
struct Null {};
inline constexpr Null null{};

// A prepared statement. One borrowed from its connection's cache is reset and handed back when
// it goes out of scope; any other is finalized.
class Stmt {
 public:
  Stmt(sqlite3* db, sqlite3_stmt* stmt, bool* borrowed = nullptr) : db_(db), stmt_(stmt), borrowed_(borrowed) {}
  Stmt(Stmt&& other) noexcept;
  Stmt& operator=(Stmt&&) = delete;
  Stmt(const Stmt&) = delete;
  ~Stmt();

  // Parameters are numbered from 1, as in SQL's ?1.
  Stmt& bind(int index, std::int64_t value);
  Stmt& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Stmt& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
  Stmt& bind(int index, double value);
  Stmt& bind(int index, std::string_view value);
  Stmt& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Stmt& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Stmt& bind(int index, Null);
  template <class T>
  Stmt& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, null);
  }
  template <class... Args>
  Stmt& bind_all(const Args&... args) {
    int index = 0;
    (bind(++index, args), ...);
    return *this;
  }

  // Advances to the next row; false once the statement is done.
  bool step();
  // Runs a statement that returns no row.
  void run();
  void reset();

  bool is_null(int column) const;
  std::int64_t int64(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  std::optional<std::int64_t> opt_int64(int column) const;
  std::optional<std::string> opt_text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  bool* borrowed_;  // the cache's in-use flag, when the statement is the cache's
};

class StmtCache;

class Db {
 public:
  // Opens without the pragmas or migrations: open_db is the door the program uses.
  static Db open_raw(const std::string& path);

  Db(Db&&) noexcept;
  Db& operator=(Db&&) noexcept;
  ~Db();

  // The statement for `sql`, compiled once per connection and kept (a command's statements are
  // the same texts each time). A text already in use on this connection, as in a nested read,
  // gets a statement of its own.
  Stmt prepare(std::string_view sql);
  // Runs one or more statements that bind nothing (schema scripts, BEGIN, COMMIT).
  void exec(const char* sql);
  template <class... Args>
  void run(std::string_view sql, const Args&... args) {
    prepare(sql).bind_all(args...).run();
  }
  // The first column of the only row, or an `internal` error when there is no row.
  template <class... Args>
  std::int64_t query_int(std::string_view sql, const Args&... args) {
    Stmt stmt = prepare(sql);
    stmt.bind_all(args...);
    if (!stmt.step()) throw internal_error("Query returned no rows");
    return stmt.int64(0);
  }
  template <class... Args>
  std::optional<std::int64_t> query_opt_int(std::string_view sql, const Args&... args) {
    Stmt stmt = prepare(sql);
    stmt.bind_all(args...);
    if (!stmt.step()) return std::nullopt;
    return stmt.opt_int64(0);
  }
  template <class... Args>
  std::optional<std::string> query_opt_text(std::string_view sql, const Args&... args) {
    Stmt stmt = prepare(sql);
    stmt.bind_all(args...);
    if (!stmt.step()) return std::nullopt;
    return stmt.opt_text(0);
  }

  std::int64_t last_insert_rowid() const;
  int changes() const;
  bool in_transaction() const;
  bool foreign_keys_on() const;
  std::size_t cached_statements() const;
  sqlite3* handle() const { return db_.get(); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const noexcept;
  };
  explicit Db(sqlite3* db);
  std::unique_ptr<sqlite3, Closer> db_;
  std::unique_ptr<StmtCache> cache_;  // declared after db_: its statements end before the close
};

// "BEGIN IMMEDIATE" on construction; ROLLBACK in the destructor unless committed.
class Transaction {
 public:
  explicit Transaction(Db& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();
  void rollback();

 private:
  Db& db_;
  bool open_ = true;
};

// A named savepoint; rolled back to and released in the destructor unless released.
class Savepoint {
 public:
  Savepoint(Db& db, std::string name);
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  ~Savepoint();
  void release();

 private:
  Db& db_;
  std::string name_;
  bool open_ = true;
};

// SQLite's result code and message, mapped once: busy and locked are db_unavailable,
// everything else internal with the text.
CoreError error_from_sqlite(int result_code, std::string_view text);

std::string db_path();
CoreError db_unavailable_error();
// Finds or creates the file, sets the pragmas, refuses a newer schema, migrates, retries while busy.
Db open_db(const std::string& path);
std::int64_t read_data_version(Db& db);

}  // namespace pendro
