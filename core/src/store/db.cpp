/*
 * Wraps SQLite so every failure leaves as a CoreError through error_from_sqlite, with busy and
 * locked mapped to db_unavailable. Db owns the connection and a StmtCache of statements keyed by
 * SQL text; prepare lends a cached statement, and the Stmt hands it back reset when destroyed, or
 * compiles a private one when the cached copy is in use or the cache is full. Transaction and
 * Savepoint undo their work in their destructors unless committed or released. open_db retries a
 * busy open for about two seconds before giving up.
 */
#include "store/db.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <thread>
#include <unordered_map>

#include "store/migrations.h"

namespace pendro {
namespace {

[[noreturn]] void throw_sqlite(sqlite3* db, int rc) {
  // With a connection, its latest error message; without one, SQLite's generic text for the code.
  const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw error_from_sqlite(rc, text != nullptr ? text : sqlite3_errstr(rc));
}

void check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) throw_sqlite(db, rc);
}

}  // namespace

// The connection's compiled statements by SQL text. Nodes of an unordered_map stay where they
// are, so a borrowed statement's in-use flag keeps its address while others are added.
class StmtCache {
 public:
  // Enough for every fixed text the commands use; texts built at run time past it are compiled
  // each time instead of filling memory.
  static constexpr std::size_t kLimit = 256;

  struct Slot {
    sqlite3_stmt* stmt = nullptr;
    bool borrowed = false;
  };

  StmtCache() = default;
  StmtCache(const StmtCache&) = delete;
  StmtCache& operator=(const StmtCache&) = delete;
  ~StmtCache() {
    // Each cached statement is finalized here, borrowed or not.
    for (auto& [sql, slot] : slots_) sqlite3_finalize(slot.stmt);
  }

  Slot* find(std::string_view sql) {
    auto it = slots_.find(std::string(sql));
    return it == slots_.end() ? nullptr : &it->second;
  }
  // Past kLimit no slot is made and nullptr comes back, so prepare hands out an uncached statement
  // that is finalized on destruction.
  Slot* add(std::string_view sql, sqlite3_stmt* stmt) {
    if (slots_.size() >= kLimit) return nullptr;
    return &slots_.emplace(std::string(sql), Slot{stmt, false}).first->second;
  }
  std::size_t size() const { return slots_.size(); }

 private:
  std::unordered_map<std::string, Slot> slots_;
};

CoreError error_from_sqlite(int result_code, std::string_view text) {
  // The low byte is the primary code of an extended result code (enabled in open_raw), so extended
  // busy and locked variants also map to db_unavailable.
  int primary = result_code & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return CoreError(ErrorKind::db_unavailable);
  return internal_error(std::string(text));
}

CoreError db_unavailable_error() { return CoreError(ErrorKind::db_unavailable); }

Stmt::Stmt(Stmt&& other) noexcept : db_(other.db_), stmt_(other.stmt_), borrowed_(other.borrowed_) {
  // The source is emptied so its destructor neither finalizes nor hands back the statement.
  other.stmt_ = nullptr;
  other.borrowed_ = nullptr;
}

Stmt::~Stmt() {
  if (stmt_ == nullptr) return;
  if (borrowed_ != nullptr) {
    // Back to the cache with no read open and nothing bound.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    *borrowed_ = false;
  } else {
    sqlite3_finalize(stmt_);
  }
}

Stmt& Stmt::bind(int index, std::int64_t value) {
  check(db_, sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Stmt& Stmt::bind(int index, double value) {
  check(db_, sqlite3_bind_double(stmt_, index, value));
  return *this;
}

Stmt& Stmt::bind(int index, std::string_view value) {
  // Text with an embedded NUL is refused before binding.
  if (value.find('\0') != std::string_view::npos) throw internal_error("text contains a NUL byte");
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may die right after the call.
  check(db_, sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Stmt& Stmt::bind(int index, Null) {
  check(db_, sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Stmt::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any code other than a row or done throws, busy and locked as db_unavailable.
  throw_sqlite(db_, rc);
}

void Stmt::run() {
  while (step()) {
  }
}

void Stmt::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool Stmt::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t Stmt::int64(int column) const {
  // One look-up of the column for both its type and its value: long reads call this per row.
  sqlite3_value* value = sqlite3_column_value(stmt_, column);
  // Unlike sqlite3_column_int64, which would convert silently, a NULL or non-integer column
  // throws.
  if (sqlite3_value_type(value) != SQLITE_INTEGER) {
    throw internal_error("column " + std::to_string(column) + " is not an integer");
  }
  return sqlite3_value_int64(value);
}

// No type check: SQLite converts whatever the column holds.
double Stmt::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Stmt::text(int column) const {
  int type = sqlite3_column_type(stmt_, column);
  if (type == SQLITE_NULL) throw internal_error("column " + std::to_string(column) + " is NULL");
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  int size = sqlite3_column_bytes(stmt_, column);
  // An empty text can come back as a null pointer, which gives an empty string.
  return data != nullptr ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::optional<std::int64_t> Stmt::opt_int64(int column) const {
  sqlite3_value* value = sqlite3_column_value(stmt_, column);
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL) return std::nullopt;
  if (type != SQLITE_INTEGER) throw internal_error("column " + std::to_string(column) + " is not an integer");
  return sqlite3_value_int64(value);
}

std::optional<std::string> Stmt::opt_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

void Db::Closer::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

Db::Db(sqlite3* db) : db_(db), cache_(std::make_unique<StmtCache>()) {}
Db::Db(Db&&) noexcept = default;
Db& Db::operator=(Db&&) noexcept = default;
Db::~Db() = default;

Db Db::open_raw(const std::string& path) {
  sqlite3* raw = nullptr;
  // NOMUTEX leaves SQLite unserialized for this connection, so it must not be used by two threads
  // at once.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Wrapped before any check, since sqlite3_open_v2 can hand back a handle even on failure and it
  // must still be closed.
  Db db(raw);
  if (raw == nullptr) throw internal_error("out of memory opening the database");
  sqlite3_extended_result_codes(raw, 1);
  if (rc != SQLITE_OK) throw_sqlite(raw, rc);
  return db;
}

Stmt Db::prepare(std::string_view sql) {
  StmtCache::Slot* slot = cache_->find(sql);
  // A free cached statement is lent; a text in use, as in a nested read, falls through to a fresh
  // compile.
  if (slot != nullptr && !slot->borrowed) {
    slot->borrowed = true;
    return Stmt(db_.get(), slot->stmt, &slot->borrowed);
  }
  sqlite3_stmt* stmt = nullptr;
  // Only a first-seen text is prepared as persistent, being the one that may be kept; a second
  // copy for an in-use text is not.
  const unsigned flags = slot == nullptr ? SQLITE_PREPARE_PERSISTENT : 0;
  int rc = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()), flags, &stmt, nullptr);
  if (rc != SQLITE_OK) throw_sqlite(db_.get(), rc);
  // An empty or comment-only text yields no statement and is not cached.
  if (slot == nullptr && stmt != nullptr) {
    if (StmtCache::Slot* added = cache_->add(sql, stmt)) {
      added->borrowed = true;
      return Stmt(db_.get(), stmt, &added->borrowed);
    }
  }
  return Stmt(db_.get(), stmt);
}

void Db::exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    // The message from sqlite3_exec is copied before it is freed.
    std::string text = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw error_from_sqlite(rc, text);
  }
}

std::int64_t Db::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_.get()); }
int Db::changes() const { return sqlite3_changes(db_.get()); }
// Autocommit off means a transaction is open.
bool Db::in_transaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

bool Db::foreign_keys_on() const {
  int on = 0;
  // -1 reads the setting without changing it.
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_ENABLE_FKEY, -1, &on);
  return on != 0;
}

std::size_t Db::cached_statements() const { return cache_->size(); }

// IMMEDIATE takes the write lock at once, so a busy database fails here as db_unavailable before
// any work.
Transaction::Transaction(Db& db) : db_(db) { db_.prepare("BEGIN IMMEDIATE").run(); }

Transaction::~Transaction() {
  if (open_) {
    try {
      // Errors are swallowed because this runs during unwinding.
      db_.prepare("ROLLBACK").run();
    } catch (...) {
      // Whoever holds the connection next finds the transaction still open and drops it.
    }
  }
}

void Transaction::commit() {
  db_.prepare("COMMIT").run();
  // The flag is cleared only after COMMIT succeeds, so a failed commit is still rolled back by the
  // destructor.
  open_ = false;
}

void Transaction::rollback() {
  // Cleared first, so a failing ROLLBACK is not tried again by the destructor.
  open_ = false;
  db_.prepare("ROLLBACK").run();
}

Savepoint::Savepoint(Db& db, std::string name) : db_(db), name_(std::move(name)) {
  // The name is pasted into the SQL text, so it must be a plain identifier.
  db_.exec(("SAVEPOINT " + name_).c_str());
}

Savepoint::~Savepoint() {
  if (open_) {
    try {
      // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE follows to remove
      // it.
      db_.exec(("ROLLBACK TO " + name_).c_str());
      db_.exec(("RELEASE " + name_).c_str());
    } catch (...) {
    }
  }
}

void Savepoint::release() {
  db_.exec(("RELEASE " + name_).c_str());
  open_ = false;
}

std::string db_path() {
  // PENDRO_DB wins; then an absolute XDG_DATA_HOME, then HOME, and last a path relative to the
  // working directory.
  if (const char* env = std::getenv("PENDRO_DB"); env != nullptr) return env;
  // Linux keeps application data under XDG_DATA_HOME, by default ~/.local/share.
  const std::string relative = "com.brovi.pendro/pendro.db";
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return (std::filesystem::path(xdg) / relative).string();
  }
  if (const char* home = std::getenv("HOME"); home != nullptr) {
    return (std::filesystem::path(home) / ".local/share" / relative).string();
  }
  return ".local/share/" + relative;
}

namespace {

Db open_attempt(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw internal_error(ec.message());
  }
  Db db = Db::open_raw(path);
  // SQLite itself waits up to 2000 ms on a lock before reporting busy.
  sqlite3_busy_timeout(db.handle(), 2000);
  std::int64_t version = db.query_int("PRAGMA user_version");
  if (version > kSchemaVersion) throw CoreError(ErrorKind::db_newer);
  std::string mode = db.query_opt_text("PRAGMA journal_mode").value_or("");
  // The mode is compared without case, and WAL is requested only when not already set.
  bool wal = mode.size() == 3 && strncasecmp(mode.c_str(), "wal", 3) == 0;
  if (!wal) db.query_opt_text("PRAGMA journal_mode = WAL");
  // Foreign keys are a per-connection setting, so every open turns them on.
  db.exec("PRAGMA foreign_keys = 1");
  migrate(db, version);
  return db;
}

}  // namespace

Db open_db(const std::string& path) {
  using clock = std::chrono::steady_clock;
  // Only db_unavailable is retried, every 25 ms, until the two-second deadline; each attempt can
  // also wait out the busy timeout, so the whole open can take longer.
  const auto deadline = clock::now() + std::chrono::seconds(2);
  for (;;) {
    try {
      return open_attempt(path);
    } catch (const CoreError& error) {
      if (error.kind() != ErrorKind::db_unavailable || clock::now() >= deadline) throw;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

std::int64_t read_data_version(Db& db) { return db.query_int("PRAGMA data_version"); }

}  // namespace pendro
