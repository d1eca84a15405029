// The menu items' actions against a real database file and the recording platform.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bridge/app_state.h"
#include "platform/fake/fake_platform.h"
#include "stopwatch/projects.h"
#include "background/menu_actions.h"
#include "background/menu_actions.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro::testing {
namespace {

// Each test starts from a fresh database with one lot named Relecture and a project named Client,
// and an app whose clock reads now_ at every call.
class MenuActionsTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The clock lambda reads now_ each time it is called, so a test that moves now_ moves the
    // app's clock with it.
    app_ = std::make_unique<AppState>(platform_, paris(), [this] { return now_; }, path());
    lot_ = named_lot(db(), "Relecture");
    db().run("INSERT INTO projects (name) VALUES ('Client')");
    // The tests below expect project 1 to be the current project until a choice changes it, and
    // client_ to be a different project.
    client_ = db().last_insert_rowid();
    // Looking at the log here drops what setup recorded, so each test's first look begins with its
    // own clicks.
    platform_.inspect();
  }

  void run_lot() { add_row(db(), lot_, now_ - 600, std::nullopt); }
  // A closed row from 600 to 300 s ago, plus paused_lot_id in the state row, makes the lot paused
  // rather than idle.
  void pause_lot_row() {
    add_row(db(), lot_, now_ - 600, now_ - 300);
    db().run("UPDATE state SET paused_lot_id = ?1 WHERE id = 1", lot_);
  }

  // Runs a menu click with its action threads inline.
  void click(std::string_view id) {
    // The work runs before on_menu_event returns, so assertions right after a click already see
    // its database change and its events.
    on_menu_event(*app_, window_, id, [](std::function<void()> work) { work(); });
  }

  // The events since the last look.
  std::vector<std::string> events() {
    std::vector<std::string> names;
    const auto log = platform_.inspect();
    // Only names are kept; tests that check payloads read the log directly.
    for (const auto& e : log["events"]) names.push_back(e["name"]);
    return names;
  }

  FakePlatform platform_;
  std::int64_t now_ = paris_at("2026-03-10 15:00");
  std::unique_ptr<AppState> app_;
  std::int64_t lot_ = 0, client_ = 0;
  int hidden_ = 0;
  bool prepared_ = false;
  // close-window hides the window through the first callback, which hidden_ counts; the second
  // callback returns prepared_, which the last test sets to turn close-window into a page event.
  MenuWindow window_{[this] { ++hidden_; }, [this] { return prepared_; }};
};

TEST_F(MenuActionsTest, LotItemsActThenAlwaysTellThePage) {
  run_lot();
  click("tray-pause");
  EXPECT_EQ(count_rows(db(), "end_at IS NULL"), 0);
  click("tray-resume");
  EXPECT_EQ(count_rows(db(), "end_at IS NULL"), 1);
  click("tray-stop");
  EXPECT_EQ(count_rows(db(), "end_at IS NULL"), 0);
  // Nothing running any more: the stop fails, the page is still told.
  click("tray-stop");
  // Four clicks give four changed events, the failing stop included.
  EXPECT_EQ(events(), (std::vector<std::string>(4, "pendro://changed")));
  // Nothing stays in flight, even after the failed stop.
  EXPECT_EQ(app_->inflight.count(), 0u);
}

// The directory does not exist, so the store cannot open; the item still posts the change and
// leaves nothing in flight.
TEST_F(MenuActionsTest, LotItemStillTellsThePageWhenTheDatabaseCannotOpen) {
  AppState broken(platform_, paris(), [this] { return now_; }, dir_.file("missing/dir/pendro.db"));
  on_menu_event(broken, window_, "tray-stop", [](std::function<void()> work) { work(); });
  EXPECT_EQ(events(), std::vector<std::string>{"pendro://changed"});
  EXPECT_EQ(broken.inflight.count(), 0u);
}

// While a lot runs, choosing a project opens the popover and hands the choice to the page with the
// chosen id as payload, so project 1 stays current.
TEST_F(MenuActionsTest, ProjectChoiceWhileRunningIsLeftToThePage) {
  run_lot();
  click("tray-project:" + std::to_string(client_));
  auto log = platform_.inspect();
  EXPECT_EQ(log["popovers"], 1);
  ASSERT_EQ(log["events"].size(), 1u);
  EXPECT_EQ(log["events"][0]["name"], "pendro://project-switch-requested");
  EXPECT_EQ(log["events"][0]["payload"], client_);
  EXPECT_EQ(current_project_id(db()), 1);
}

TEST_F(MenuActionsTest, ProjectChoiceWhilePausedOrIdleChangesItAtOnce) {
  pause_lot_row();
  // A plus sign before the id is still read as the id.
  click("tray-project:+" + std::to_string(client_));
  EXPECT_EQ(current_project_id(db()), client_);
  db().run("UPDATE projects SET archived = 1 WHERE id = 1");
  click("tray-project:1");  // refused by the store, the page is told anyway
  EXPECT_EQ(current_project_id(db()), client_);
  EXPECT_EQ(events(), (std::vector<std::string>(2, "pendro://changed")));
  // Ids that do not parse as a number are dropped before any action, so there is no change and no
  // event.
  click("tray-project:1x");
  click("tray-project:");
  EXPECT_TRUE(events().empty());
}

// While a lot runs, quit opens the popover and asks the page instead of exiting, and the open row
// stays open.
TEST_F(MenuActionsTest, QuitAsksThePageOnlyWhileALotRuns) {
  run_lot();
  click("quit");
  auto log = platform_.inspect();
  EXPECT_EQ(log["popovers"], 1);
  EXPECT_EQ(log["events"][0]["name"], "pendro://quit-requested");
  EXPECT_TRUE(platform_.exits().empty());
  EXPECT_EQ(count_rows(db(), "end_at IS NULL"), 1);
}

TEST_F(MenuActionsTest, QuitExitsWithZeroWhenPausedIdleOrUnreadable) {
  pause_lot_row();
  click("quit");
  EXPECT_EQ(platform_.exits(), std::vector<int>{0});
  EXPECT_TRUE(events().empty());

  AppState broken(platform_, paris(), [this] { return now_; }, dir_.file("missing/dir/pendro.db"));
  quit_app(broken);
  // exits() keeps every code recorded so far, so the second quit appends a second 0.
  EXPECT_EQ(platform_.exits(), (std::vector<int>{0, 0}));
}

TEST_F(MenuActionsTest, WindowAndSettingsItems) {
  click("close-window");
  EXPECT_EQ(hidden_, 1);
  prepared_ = true;
  // With prepared_ true the window is not hidden; the page is told to close its settings instead.
  click("close-window");
  EXPECT_EQ(hidden_, 1);
  EXPECT_EQ(events(), std::vector<std::string>{"pendro://close-settings"});

  click("open-settings");
  auto log = platform_.inspect();
  EXPECT_EQ(log["popovers"], 1);
  EXPECT_EQ(log["events"][0]["name"], "pendro://open-settings");

  click("tray-manage-projects");
  log = platform_.inspect();
  EXPECT_EQ(log["popovers"], 1);
  EXPECT_EQ(log["events"][0]["name"], "pendro://open-tab");
  EXPECT_EQ(log["events"][0]["payload"], "projects");

  // Across these two clicks exactly one popover opens and no event is sent.
  click("tray-open");
  click("something-else");
  log = platform_.inspect();
  EXPECT_EQ(log["popovers"], 1);
  EXPECT_TRUE(log["events"].empty());
}

}  // namespace
}  // namespace pendro::testing
