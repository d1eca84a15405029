/*
 * Tests the store layer: where the database file is found, the schema and seed rows after
 * migration, upgrading files left at each older version, refusing newer ones, locking between
 * connections, the prepared-statement cache, and the mapping from SQLite result codes to
 * CoreError. ScopedEnv sets or clears an environment variable for one scope and puts it back
 * afterwards, so the path tests leave the process environment as they found it. make_file_at
 * replays the numbered migration scripts on a raw connection, and open_db then has to upgrade what
 * it built.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "store/db.h"
#include "store/error.h"
#include "store/migrations.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::DbTest;
using testing::TempDir;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied now, because the pointer getenv returns may be invalidated by the
    // setenv or unsetenv that follows.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Must point to text that outlives the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// PENDRO_DB, when set, is used as it stands, even empty; otherwise the path is built under
// XDG_DATA_HOME, or under HOME's .local/share when XDG_DATA_HOME is unset.
TEST(DbPath, EnvironmentWinsEvenWhenEmpty) {
  {
    ScopedEnv db("PENDRO_DB", "/x/y.db");
    EXPECT_EQ(db_path(), "/x/y.db");
  }
  {
    ScopedEnv db("PENDRO_DB", "");
    EXPECT_EQ(db_path(), "");
  }
  {
    ScopedEnv db("PENDRO_DB", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", "/home/ada");
    EXPECT_EQ(db_path(), "/home/ada/.local/share/com.brovi.pendro/pendro.db");
    ScopedEnv xdg2("XDG_DATA_HOME", "/data");
    EXPECT_EQ(db_path(), "/data/com.brovi.pendro/pendro.db");
  }
}

// A fresh file ends at user_version 10 in WAL mode with foreign keys on, one state row with no
// paused lot, default settings, a default project and four base subtasks in a fixed id order.
TEST_F(DbTest, FreshFileReachesVersionTenWithSeededRows) {
  EXPECT_EQ(db().query_int("PRAGMA user_version"), 10);
  EXPECT_EQ(db().query_opt_text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(db().query_int("PRAGMA foreign_keys"), 1);
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM state WHERE id = 1 AND paused_lot_id IS NULL"), 1);
  EXPECT_EQ(db().query_opt_text("SELECT value FROM settings WHERE key = 'main_subtask'"), "Front");
  EXPECT_EQ(db().query_opt_text("SELECT value FROM settings WHERE key = 'rounding_minutes'"), "0");
  EXPECT_EQ(db().query_opt_text("SELECT value FROM settings WHERE key = 'claude_autonomy'"), "ask");
  EXPECT_EQ(db().query_opt_text("SELECT name FROM projects WHERE id = 1 AND is_default = 1"), "Mon projet");
  Stmt subtasks = db().prepare("SELECT id, name FROM subtasks WHERE is_base = 1 ORDER BY id");
  std::vector<std::string> names;
  while (subtasks.step()) names.push_back(std::to_string(subtasks.int64(0)) + subtasks.text(1));
  EXPECT_EQ(names, (std::vector<std::string>{"1Back", "2Front", "3Recettage", "4Maquette"}));
}

// The schema refuses a second entry without end_at, a zero-length entry, an unknown lot, a NULL
// setting value, and absence minutes of 0 or 1441.
TEST_F(DbTest, ConstraintsOfTheSchemaHold) {
  db().run("INSERT INTO lots (id, project_id, name) VALUES (1, 1, 'x')");
  db().run("INSERT INTO entries (lot_id, start_at) VALUES (1, 100)");
  EXPECT_THROW(db().run("INSERT INTO entries (lot_id, start_at) VALUES (1, 200)"), CoreError);
  EXPECT_THROW(db().run("INSERT INTO entries (lot_id, start_at, end_at) VALUES (1, 300, 300)"), CoreError);
  EXPECT_THROW(db().run("INSERT INTO entries (lot_id, start_at, end_at) VALUES (99, 300, 400)"), CoreError);
  EXPECT_THROW(db().run("INSERT INTO settings (key, value) VALUES ('k', NULL)"), CoreError);
  for (int minutes : {0, 1441}) {
    EXPECT_THROW(db().run("INSERT INTO absences (date, kind, minutes) VALUES ('2026-01-02', 'leave', ?1)", minutes),
                 CoreError);
  }
  // A constraint failure comes back as an internal error that carries SQLite's own text.
  try {
    db().run("INSERT INTO entries (lot_id, start_at) VALUES (1, 200)");
  } catch (const CoreError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::internal);
    EXPECT_NE(e.message().find("UNIQUE constraint failed"), std::string::npos) << e.message();
  }
}

// Builds a file at `version` by running the scripts by hand, as an older program would have.
void make_file_at(const std::string& path, int version) {
  Db raw = Db::open_raw(path);
  // Scripts run in order from 1, so version 0 runs none and leaves an empty file.
  for (int v = 1; v <= version; ++v) raw.exec(migration_script(v));
  // Set after the scripts, so open_db sees the file at exactly this version.
  raw.exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

// From every version 0 to 10, open_db brings the file to 10, planned_pauses has its four columns,
// and the base subtasks are seeded only once.
TEST(Migrations, EveryOlderVersionIsCompleted) {
  for (int version = 0; version <= 10; ++version) {
    TempDir dir;
    std::string path = dir.file("old.db");
    make_file_at(path, version);
    Db db = open_db(path);
    EXPECT_EQ(db.query_int("PRAGMA user_version"), 10) << version;
    EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM pragma_table_info('planned_pauses')"), 4);
    EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM subtasks"), 4) << "seeded once from version " << version;
  }
}

// A version-8 file holding an undo row gets after set to 'null' on upgrade, and a version-8 file
// that already has the after column still upgrades to 10.
TEST(Migrations, OldUndoRowsGetNullAfterAndAnExistingColumnIsKept) {
  TempDir dir;
  std::string path = dir.file("v8.db");
  make_file_at(path, 8);
  {
    Db raw = Db::open_raw(path);
    raw.exec("INSERT INTO undo_log (at, day, kind, status, before) VALUES (1, '2026-01-01', 'add_entry', 'open', '{}')");
  }
  Db db = open_db(path);
  EXPECT_EQ(db.query_opt_text("SELECT after FROM undo_log"), "null");

  std::string path2 = dir.file("v8-with-after.db");
  make_file_at(path2, 8);
  Db::open_raw(path2).exec("ALTER TABLE undo_log ADD COLUMN after TEXT NOT NULL DEFAULT 'null'");
  Db db2 = open_db(path2);
  EXPECT_EQ(db2.query_int("PRAGMA user_version"), 10);
}

// A file at version 11 is refused with db_newer and left unchanged: the version stays 11 and no
// table is created.
TEST(Migrations, NewerFileIsRefusedUntouched) {
  TempDir dir;
  std::string path = dir.file("new.db");
  Db::open_raw(path).exec("PRAGMA user_version = 11");
  try {
    open_db(path);
    FAIL();
  } catch (const CoreError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::db_newer);
  }
  Db raw = Db::open_raw(path);
  EXPECT_EQ(raw.query_int("PRAGMA user_version"), 11);
  EXPECT_EQ(raw.query_int("SELECT COUNT(*) FROM sqlite_master"), 0);
}

// Two threads opening the same new file at once both succeed, and the seed is written once,
// leaving one project.
TEST(Migrations, TwoConnectionsMigratingAtOnceBothSucceed) {
  TempDir dir;
  std::string path = dir.file("race.db");
  std::exception_ptr failures[2];
  std::thread threads[2];
  for (int i = 0; i < 2; ++i) {
    // Each thread stores any exception in its own slot of failures, read only after join.
    threads[i] = std::thread([&, i] {
      try {
        open_db(path);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (auto& f : failures) EXPECT_FALSE(f);
  Db db = open_db(path);
  EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM projects"), 1);
}

// open_db creates missing parent folders and switches a file in another journal mode to WAL.
TEST(OpenDb, CreatesMissingFoldersAndSwitchesToWal) {
  TempDir dir;
  std::string path = dir.file("a/b/c/pendro.db");
  Db db = open_db(path);
  EXPECT_TRUE(std::filesystem::exists(path));
  std::string path2 = dir.file("delete.db");
  Db::open_raw(path2).exec("PRAGMA journal_mode = DELETE");
  EXPECT_EQ(open_db(path2).query_opt_text("PRAGMA journal_mode"), "wal");
}

// While another connection holds a write transaction, starting one here waits and then fails with
// db_unavailable; the 1900 ms lower bound shows it waited before giving up. Once the holder
// commits, a new transaction starts and sees its row.
TEST_F(DbTest, BusyWriterGetsDbUnavailableNotCorruption) {
  Db other = open_again();
  Transaction holding(other);
  other.run("INSERT INTO settings (key, value) VALUES ('x', '1')");
  auto start = std::chrono::steady_clock::now();
  try {
    Transaction tx(db());
    FAIL();
  } catch (const CoreError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::db_unavailable);
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  holding.commit();
  Transaction tx(db());
  EXPECT_EQ(db().query_opt_text("SELECT value FROM settings WHERE key = 'x'"), "1");
}

// read_data_version stays the same across this connection's own writes and changes after a write
// made through another connection.
TEST_F(DbTest, DataVersionMovesOnlyForOtherConnections) {
  std::int64_t v1 = read_data_version(db());
  EXPECT_EQ(read_data_version(db()), v1);
  db().run("INSERT INTO settings (key, value) VALUES ('own', '1')");
  EXPECT_EQ(read_data_version(db()), v1);
  open_again().run("INSERT INTO settings (key, value) VALUES ('other', '1')");
  EXPECT_NE(read_data_version(db()), v1);
}

// prepare hands out cached statements: a text already in use mid-step gets a second statement of
// its own, yet after both are dropped the cache holds one more statement, not two. A statement
// taken back from the cache starts again from its first row and carries no earlier binding.
TEST_F(DbTest, CachedStatementsComeBackResetAndUnbound) {
  db().exec("CREATE TABLE t (v INTEGER)");
  for (int i = 0; i < 3; ++i) db().run("INSERT INTO t (v) VALUES (?1)", i);
  const std::size_t cached = db().cached_statements();
  {
    Stmt first = db().prepare("SELECT v FROM t ORDER BY v");
    ASSERT_TRUE(first.step());
    // The same text while the first is mid-way: a statement of its own, walking from the start.
    Stmt nested = db().prepare("SELECT v FROM t ORDER BY v");
    ASSERT_TRUE(nested.step());
    EXPECT_EQ(nested.int64(0), 0);
    ASSERT_TRUE(first.step());
    EXPECT_EQ(first.int64(0), 1);
  }
  EXPECT_EQ(db().cached_statements(), cached + 1);
  {
    Stmt again = db().prepare("SELECT v FROM t ORDER BY v");
    ASSERT_TRUE(again.step());
    EXPECT_EQ(again.int64(0), 0);  // not left where the last user stopped
  }
  {
    Stmt bound = db().prepare("SELECT ?1");
    bound.bind(1, 5);
  }
  Stmt unbound = db().prepare("SELECT ?1");
  ASSERT_TRUE(unbound.step());
  // The value bound to ?1 in the earlier scope is gone, so the result is NULL.
  EXPECT_TRUE(unbound.is_null(0));
}

// A statement dropped after one step must release its read, so another connection can change the
// schema and run a truncating checkpoint with no reader in the way; a new prepare of the same text
// then sees the added column with its default 7.
TEST_F(DbTest, AStatementDroppedMidWayHoldsNoReadAndFollowsSchemaChanges) {
  db().exec("CREATE TABLE t (v INTEGER)");
  db().run("INSERT INTO t (v) VALUES (1), (2)");
  {
    Stmt reading = db().prepare("SELECT * FROM t");
    ASSERT_TRUE(reading.step());
  }
  Db other = open_again();
  other.exec("ALTER TABLE t ADD COLUMN w INTEGER DEFAULT 7");
  other.run("INSERT INTO t (v) VALUES (3)");
  // A checkpoint that must wait for no reader: nothing is left reading on the first connection.
  Stmt checkpoint = other.prepare("PRAGMA wal_checkpoint(TRUNCATE)");
  ASSERT_TRUE(checkpoint.step());
  // The first column of wal_checkpoint is its busy flag; 0 means no reader blocked it.
  EXPECT_EQ(checkpoint.int64(0), 0);
  Stmt reading = db().prepare("SELECT * FROM t");
  ASSERT_TRUE(reading.step());
  EXPECT_EQ(reading.int64(1), 7);
}

// Four hundred distinct texts must leave no more than 256 statements cached, and a text prepared
// earlier still runs after being pushed out.
TEST_F(DbTest, TextsBuiltAtRunTimeDoNotGrowTheCacheWithoutEnd) {
  for (int i = 0; i < 400; ++i) {
    EXPECT_EQ(db().query_int("SELECT " + std::to_string(i)), i);
  }
  EXPECT_LE(db().cached_statements(), 256u);
  EXPECT_EQ(db().query_int("SELECT 399"), 399);
}

// A Transaction destroyed without commit rolls back and ends the transaction, the other connection
// sees none of its rows, and the next transaction commits normally.
TEST_F(DbTest, ATransactionLeftOpenIsRolledBackAndTheNextOneCommits) {
  Db other = open_again();
  db().exec("CREATE TABLE t (v INTEGER)");
  {
    Transaction tx(db());
    db().run("INSERT INTO t (v) VALUES (1)");
  }  // rolled back by the destructor
  EXPECT_FALSE(db().in_transaction());
  EXPECT_EQ(other.query_int("SELECT COUNT(*) FROM t"), 0);
  Transaction tx(db());
  db().run("INSERT INTO t (v) VALUES (2)");
  tx.commit();
  EXPECT_EQ(other.query_int("SELECT COUNT(*) FROM t"), 1);
}

// SQLITE_BUSY (5) and SQLITE_LOCKED (6) map to db_unavailable even with an extended code in the
// upper bits, such as 5 | 2 << 8; SQLITE_CONSTRAINT (19) maps to internal, with SQLite's text
// wrapped in the internal-error sentence.
TEST(ErrorFromSqlite, BusyAndLockedAreUnavailableWhateverTheExtendedCode) {
  EXPECT_EQ(error_from_sqlite(5, "busy").kind(), ErrorKind::db_unavailable);
  EXPECT_EQ(error_from_sqlite(5 | (2 << 8), "busy snapshot").kind(), ErrorKind::db_unavailable);
  EXPECT_EQ(error_from_sqlite(6 | (1 << 8), "locked").kind(), ErrorKind::db_unavailable);
  CoreError other = error_from_sqlite(19, "UNIQUE constraint failed: x");
  EXPECT_EQ(other.kind(), ErrorKind::internal);
  EXPECT_EQ(other.message(), "Erreur interne : UNIQUE constraint failed: x.");
}

// Messages fill their arguments into fixed French sentences, and the codes shown match their kind
// names.
TEST(CoreErrors, CodesAndMessages) {
  EXPECT_EQ(CoreError(ErrorKind::entry_not_found, std::int64_t{42}).message(),
            "Aucune entrée n°42 : `pendro today` liste les numéros.");
  EXPECT_EQ(CoreError(ErrorKind::in_future, "14 h 30", "14 h 02").message(),
            "14 h 30 est dans le futur (il est 14 h 02).");
  EXPECT_EQ(core_error_code(ErrorKind::already_running), "already_running");
  EXPECT_EQ(core_error_code(ErrorKind::internal), "internal");
  EXPECT_EQ(core_error_code(ErrorKind::main_subtask), "main_subtask");
  EXPECT_EQ(CoreError(ErrorKind::db_unavailable).message(),
            "La base est verrouillée par un autre processus depuis plus de 5 secondes : réessaie dans un instant.");
}

}  // namespace
}  // namespace pendro
