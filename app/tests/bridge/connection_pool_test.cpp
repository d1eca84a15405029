#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "bridge/connection_pool.h"
#include "bridge_fixture.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::TempDir;
using testing::named;

class ConnectionPoolTest : public ::testing::Test {
 protected:
  std::int64_t projects(Db& db) { return db.query_int("SELECT COUNT(*) FROM projects"); }

  TempDir dir_;
  std::string path_ = dir_.file("pendro.db");
  // Built with 2, the bound that the concurrency test checks idle() against.
  ConnectionPool pool_{2};
};

TEST_F(ConnectionPoolTest, AnActionThatFailsMidWayLeavesItsConnectionRolledBackAndUsable) {
  sqlite3* first = nullptr;
  std::int64_t before = 0;
  {
    auto lease = pool_.take(path_);
    first = lease->handle();
    before = projects(lease);
    // BEGIN IMMEDIATE takes the write lock at once, and the lease then ends with the transaction
    // still open, as it would when an action throws.
    lease->exec("BEGIN IMMEDIATE");
    lease->run("INSERT INTO projects (name, color) VALUES ('Perdu', 1)");
    // The action throws here: its lease ends with the transaction open.
  }
  EXPECT_EQ(pool_.idle(), 1u);
  auto lease = pool_.take(path_);
  // The very same handle comes back, so the connection was rolled back and reused, not closed and
  // replaced; the unchanged row count shows the insert was undone.
  EXPECT_EQ(lease->handle(), first);
  EXPECT_FALSE(lease->in_transaction());
  EXPECT_EQ(projects(lease), before);
  // Nothing holds the write lock: another connection writes at once.
  Db other = open_db(path_);
  // This BEGIN IMMEDIATE could only go through if the pooled connection no longer held the write
  // lock.
  other.exec("BEGIN IMMEDIATE");
  other.exec("COMMIT");
}

TEST_F(ConnectionPoolTest, AConnectionWithItsPragmasChangedIsNotLentAgain) {
  {
    auto lease = pool_.take(path_);
    lease->exec("PRAGMA foreign_keys = 0");
  }
  // An idle count of zero shows the changed connection was not returned to the pool.
  EXPECT_EQ(pool_.idle(), 0u);
  auto lease = pool_.take(path_);
  // The next lease is a fresh connection with foreign keys on again.
  EXPECT_TRUE(lease->foreign_keys_on());
}

TEST_F(ConnectionPoolTest, NoTwoActionsEverHoldTheSameConnection) {
  std::mutex mutex;
  std::set<sqlite3*> held;
  std::atomic<int> shared{0};
  std::vector<std::thread> threads;
  // Six threads take 40 leases each against a pool of two. Each handle goes into the set while
  // leased, and a failed insert means two leases held it at once.
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 40; ++i) {
        auto lease = pool_.take(path_);
        {
          std::lock_guard lock(mutex);
          if (!held.insert(lease->handle()).second) ++shared;
        }
        (void)lease->query_int("SELECT COUNT(*) FROM lots");
        std::lock_guard lock(mutex);
        // The lock is declared after the lease and so released first: the handle leaves the set
        // while the lease still holds it, before it goes back to the pool.
        held.erase(lease->handle());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(shared.load(), 0);
  EXPECT_LE(pool_.idle(), 2u);  // no more kept than asked, however many ran at once
}

TEST_F(ConnectionPoolTest, AFileReplacedOrRemovedUnderThePoolIsNoticed) {
  { auto lease = pool_.take(path_); }
  // Another database moved in at the path (a restored copy).
  const std::string other_path = dir_.file("restored.db");
  {
    Db restored = open_db(other_path);
    restored.run("INSERT INTO projects (name, color) VALUES ('Restauré', 2)");
    // A truncating checkpoint folds the log into the main file, so the renamed file alone carries
    // the new row.
    restored.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  std::filesystem::rename(other_path, path_);
  // The old side files are removed so they are not read with the new main file.
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  {
    auto lease = pool_.take(path_);
    // The restored row is visible at the next take, so the pool noticed the file changed under it.
    EXPECT_EQ(lease->query_int("SELECT COUNT(*) FROM projects WHERE name = 'Restauré'"), 1);
  }
  // Removed: a new file is made, as a first start would.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  auto lease = pool_.take(path_);
  EXPECT_EQ(lease->query_int("SELECT COUNT(*) FROM projects WHERE name = 'Restauré'"), 0);
  // After removal, take creates a new empty database at the path.
  EXPECT_TRUE(std::filesystem::exists(path_));
}

TEST_F(ConnectionPoolTest, ASchemaMovedOnByAnotherProgramIsRefusedAtTheNextLease) {
  { auto lease = pool_.take(path_); }
  {
    Db other = open_db(path_);
    // A user_version above what the program knows makes the next take throw CoreError with kind
    // db_newer instead of lending the connection.
    other.exec("PRAGMA user_version = 99");
  }
  try {
    auto lease = pool_.take(path_);
    FAIL() << "a newer schema was lent";
  } catch (const CoreError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::db_newer);
  }
}

// Through the dispatcher: a command that fails after writing leaves nothing behind for the next.
class PooledCommandsTest : public testing::BridgeTest {};

TEST_F(PooledCommandsTest, ARejectedCommandLeavesTheNextOneACleanConnection) {
  ok("start", named("A"));
  // Both refusals run after writes may have begun. The checks below show they left no open entry
  // or extra lot behind.
  EXPECT_EQ(err_code("start", named("B")), "already_running");
  EXPECT_EQ(err_code("resume"), "nothing_to_resume");
  // Moving the clock on 60 seconds gives the stop a later end than the start.
  set_now(now_ + 60);
  ok("stop");
  Db db = open();
  EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM entries WHERE end_at IS NULL"), 0);
  EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM lots"), 1);
  // At least one connection went back to idle after all these commands.
  EXPECT_GE(dispatcher_.state().connections.idle(), 1u);
}

}  // namespace
}  // namespace pendro
