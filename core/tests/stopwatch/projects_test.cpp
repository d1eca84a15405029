/*
 * Tests the project catalogue: picking the current project from settings, listing projects with
 * today's time, checking a project request, and matching a working folder to a project.
 * ProjectsTest writes project rows and the current_project setting straight into the tables.
 * ScopedHome swaps the HOME variable for one scope, and the folder tests depend on this: a path
 * written with "~", doubled slashes, "." or ".." is compared by the folder it leads to, read
 * against HOME.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "store/error.h"
#include "stopwatch/projects.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::add_row;
using testing::DbTest;
using testing::named_lot;
using testing::paris_at;

class ProjectsTest : public DbTest {
 protected:
  // Returns the new row's id; folders is one text of newline-separated lines, the form that
  // split_folders reads.
  std::int64_t add_project(const std::string& name, const std::string& folders = "", bool archived = false) {
    db().run("INSERT INTO projects (name, folders, archived) VALUES (?1, ?2, ?3)", name, folders, archived);
    return db().last_insert_rowid();
  }
  void set_current(const std::string& value) {
    // An upsert: the key is unique, so a later call replaces the stored value.
    db().run("INSERT INTO settings (key, value) VALUES ('current_project', ?1) "
             "ON CONFLICT(key) DO UPDATE SET value = ?1",
             value);
  }
};

// Sets HOME, or removes it when given null, for the life of the object, then puts back the earlier
// value or its absence.
class ScopedHome {
 public:
  explicit ScopedHome(const char* value) {
    // Records whether HOME existed, so the destructor can unset it instead of leaving it empty.
    if (const char* old = std::getenv("HOME")) old_ = old;
    value ? setenv("HOME", value, 1) : unsetenv("HOME");
  }
  ~ScopedHome() { old_ ? setenv("HOME", old_->c_str(), 1) : unsetenv("HOME"); }

 private:
  std::optional<std::string> old_;
};

TEST_F(ProjectsTest, CurrentProjectFallsBackToTheDefault) {
  std::int64_t other = add_project("Autre");
  std::int64_t archived = add_project("Ancien", "", true);
  EXPECT_EQ(current_project_id(db()), 1);
  set_current(std::to_string(other));
  EXPECT_EQ(current_project_id(db()), other);
  // An archived project, an unknown id and text that is not a number all fall back to project 1,
  // and the list then marks project 1 as both current and default.
  for (const std::string& value : {std::to_string(archived), std::string("999"), std::string("abc")}) {
    SCOPED_TRACE(value);
    set_current(value);
    EXPECT_EQ(current_project_id(db()), 1);
    auto projects = list_projects(ctx(paris_at("2026-06-11 10:00")));
    EXPECT_TRUE(projects[0].current);
    EXPECT_TRUE(projects[0].is_default);
  }
}

TEST_F(ProjectsTest, ListPutsArchivedLastAndCountsTodayWithinLocalBounds) {
  std::int64_t archived = add_project("Ancien", "", true);
  // A CRLF line and a trailing newline, which the list reads back as two clean lines.
  std::int64_t other = add_project("Autre", "/a\r\n~/b\n");
  std::int64_t lot = named_lot(db(), "Relecture");
  // A removed entry of today, which must not count.
  std::int64_t removed = add_row(db(), lot, paris_at("2026-06-11 08:00"), paris_at("2026-06-11 08:30"));
  db().run("UPDATE entries SET removed = 1 WHERE id = ?1", removed);
  add_row(db(), lot, paris_at("2026-06-09 10:00"), paris_at("2026-06-09 11:00"));
  add_row(db(), lot, paris_at("2026-06-10 22:00"), paris_at("2026-06-10 23:00"));
  add_row(db(), lot, paris_at("2026-06-10 23:00"), std::nullopt);  // open since yesterday

  // At 01:30 local time, today's 5400 seconds are the open entry clipped to local midnight through
  // now (90 min); the pieces from the day before add nothing.
  auto projects = list_projects(ctx(paris_at("2026-06-11 01:30")));
  ASSERT_EQ(projects.size(), 3u);
  // The default comes first, then the others, with archived ones last.
  EXPECT_EQ(projects[0].id, 1);
  EXPECT_EQ(projects[1].id, other);
  EXPECT_EQ(projects[2].id, archived);
  EXPECT_EQ(projects[0].today_seconds, 5400);
  // The latest start is the open entry's 23:00, so the removed entry, which starts later, is
  // ignored.
  EXPECT_EQ(projects[0].last_used_at, paris_at("2026-06-10 23:00"));
  EXPECT_EQ(projects[1].folders, (std::vector<std::string>{"/a", "~/b"}));
  EXPECT_EQ(projects[1].today_seconds, 0);
  EXPECT_EQ(projects[1].last_used_at, std::nullopt);

  EXPECT_EQ(project_by_id(ctx(paris_at("2026-06-11 01:30")), 1).today_seconds, 5400);
  try {
    project_by_id(ctx(paris_at("2026-06-11 01:30")), 42);
    FAIL();
  } catch (const CoreError& e) {
    EXPECT_EQ(e.message(), "Aucun projet n°42 : `pendro projects` les liste.");
  }
  // An archived project still exists; only an unknown id throws.
  EXPECT_NO_THROW(project_exists(db(), archived));
  EXPECT_THROW(project_exists(db(), 42), CoreError);
}

TEST_F(ProjectsTest, SplitFoldersKeepsLines) {
  // Splits on \n, removes a \r only when it sits before a \n, keeps empty inner lines and drops
  // the final empty one.
  EXPECT_EQ(split_folders(""), std::vector<std::string>{});
  EXPECT_EQ(split_folders("/a\n"), std::vector<std::string>{"/a"});
  EXPECT_EQ(split_folders("/a\r\n\n/b\r"), (std::vector<std::string>{"/a", "", "/b\r"}));
}

// The stored names make duplicates show through case, surrounding spaces, archived projects and
// accent forms: "ÉTÉ" meets "été" typed with combining accents.
TEST_F(ProjectsTest, ValidateRefusesTheFirstFailingFieldWithItsText) {
  add_project("projet", "/Users/ana/client");
  add_project("Éclair", "", true);
  add_project("e\u0301te\u0301");  // "été" typed with combining accents
  struct Case {
    ProjectRequest request;
    std::string message;
  };
  // ProjectRequest goes by position: name, color, daily goal in minutes, folders. The cases meet
  // each check in turn, and the name checks wrap a task-name message inside the project one. A
  // goal of 20 fails for not being a multiple of 15, and a 501-character folder gets the same
  // one-line message as a tab.
  const Case cases[] = {
      {{"   "}, "Projet invalide : le nom du projet est vide."},
      {{"a\nb"}, "Projet invalide : Nom de tâche invalide : Le nom du projet doit tenir sur une seule ligne."},
      {{std::string(121, 'x')}, "Projet invalide : Nom de tâche invalide : Le nom du projet : 120 caractères au plus."},
      {{"  Projet "}, "Projet invalide : un projet s'appelle déjà « Projet »."},
      {{"ÉCLAIR"}, "Projet invalide : un projet s'appelle déjà « ÉCLAIR »."},
      {{"ÉTÉ"}, "Projet invalide : un projet s'appelle déjà « ÉTÉ »."},
      {{"Neuf", 6}, "Projet invalide : la couleur va de 0 à 5 (reçu 6)."},
      {{"Neuf", -1}, "Projet invalide : la couleur va de 0 à 5 (reçu -1)."},
      {{"Neuf", 0, 1441}, "Projet invalide : l'objectif par jour est un multiple de 15 minutes, de 0 à 1440 (reçu 1441)."},
      {{"Neuf", 0, 20}, "Projet invalide : l'objectif par jour est un multiple de 15 minutes, de 0 à 1440 (reçu 20)."},
      {{"Neuf", 0, -15}, "Projet invalide : l'objectif par jour est un multiple de 15 minutes, de 0 à 1440 (reçu -15)."},
      {{"Neuf", 0, 0, {"Users/ana"}},
       "Projet invalide : le dossier « Users/ana » s'écrit en chemin complet (/home/…) ou avec ~."},
      {{"Neuf", 0, 0, {"/a\tb"}}, "Projet invalide : le dossier « /a\tb » doit tenir sur une ligne."},
      {{"Neuf", 0, 0, {"/" + std::string(500, 'x')}},
       "Projet invalide : le dossier « /" + std::string(500, 'x') + " » doit tenir sur une ligne."},
      {{"Neuf", 0, 0, {"/Users/ana/client/"}},
       "Projet invalide : le dossier « /Users/ana/client » est déjà lié à un autre projet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      // No own id, so the request is checked as a new project.
      validate_project(db(), c.request, std::nullopt);
      ADD_FAILURE() << "accepted";
    } catch (const CoreError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::invalid_project);
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST_F(ProjectsTest, ValidateCleansFoldersAndLetsAProjectKeepItsName) {
  std::int64_t own = add_project("projet");
  ProjectRequest request{
      " Projet ", 0, 0, {" /Users/ana/code/ ", "/Users/ana/code", "~", "/", "//", "  ", "\u00A0/Users/ana/doc\u3000"}};
  // Given its own id, the project may keep a name that differs from its stored one only by case
  // and spaces.
  ProjectRequest cleaned = validate_project(db(), request, own);
  EXPECT_EQ(cleaned, (ProjectRequest{"Projet", 0, 0, {"/Users/ana/code", "~", "/", "/Users/ana/doc"}}));

  // Lower-cased, "Straße" stays "straße": "STRASSE" is another name.
  add_project("Straße");
  EXPECT_EQ(validate_project(db(), ProjectRequest{"STRASSE"}, std::nullopt).name, "STRASSE");
}

// One folder under two spellings would go to one project only: it is refused as the same text is.
TEST_F(ProjectsTest, ValidateComparesFoldersAsTheChoiceOfProjectReadsThem) {
  // HOME ends with a slash, yet "~/code/app" still reads as the same folder as its expanded form.
  ScopedHome home("/home/ana/");
  // App links a folder under home, /srv/site/ and the root; Autre's list begins with a blank line.
  std::int64_t app = add_project("App", "~/code/app\n/srv/site/\n/");
  std::int64_t other = add_project("Autre", "\n/home/ana/doc");
  struct Case {
    std::vector<std::string> folders;
    std::optional<std::string> refused;
  };
  // A folder is refused when it leads to a folder another project links, and the message quotes it
  // as typed, minus a trailing slash ("~/doc/" gives "~/doc"). "~/srv/site" is not "/srv/site",
  // "/srv/site/.." leads to /srv, and "/.." and "//." lead to the linked root.
  const Case cases[] = {
      {{"/home/ana/code/app"}, "/home/ana/code/app"},
      {{"~/srv/site"}, std::nullopt},
      {{"/srv/site"}, "/srv/site"},
      {{"~/doc/"}, "~/doc"},
      {{"/"}, "/"},
      {{"~/code/app/src"}, std::nullopt},  // nested folders stay allowed
      // Read as a folder: doubled slashes, "." and ".." parts name the folder they lead to.
      {{"/home/ana//code/app"}, "/home/ana//code/app"},
      {{"~/code/./app"}, "~/code/./app"},
      {{"~//code/app"}, "~//code/app"},
      {{"/home/ana/code/../code/app"}, "/home/ana/code/../code/app"},
      {{"/home/ana/code/app/."}, "/home/ana/code/app/."},
      {{"~/../ana/code/app"}, "~/../ana/code/app"},
      {{"/srv/./site/x/.."}, "/srv/./site/x/.."},
      {{"/srv/site/.."}, std::nullopt},
      {{"~/code/app/../app2"}, std::nullopt},
      {{"/.."}, "/.."},
      {{"//."}, "//."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folders[0]);
    try {
      validate_project(db(), ProjectRequest{"Neuf", 0, 0, c.folders}, std::nullopt);
      EXPECT_EQ(c.refused, std::nullopt);
    } catch (const CoreError& e) {
      ASSERT_TRUE(c.refused.has_value()) << e.message();
      EXPECT_EQ(e.message(), "Projet invalide : le dossier « " + *c.refused + " » est déjà lié à un autre projet.");
    }
  }
  // A project's own lines never clash with themselves; within one list, the first spelling is kept.
  EXPECT_EQ(validate_project(db(), ProjectRequest{"App", 0, 0, {"/home/ana/code/app/", "~/code/app", "~/x", "/home/ana/x", "/"}}, app)
                .folders,
            (std::vector<std::string>{"/home/ana/code/app", "~/x", "/"}));
  EXPECT_EQ(validate_project(db(), ProjectRequest{"Autre", 0, 0, {"~/doc", "/home/ana/doc"}}, other).folders,
            std::vector<std::string>{"~/doc"});
  EXPECT_EQ(validate_project(db(), ProjectRequest{"Autre", 0, 0, {"~/doc/./x", "~//doc/x", "/home/ana/y/../doc/x/."}}, other)
                .folders,
            std::vector<std::string>{"~/doc/./x"});

  // Without a home folder, "~" names nothing but itself.
  ScopedHome no_home(nullptr);
  // With HOME unset, neither the expanded app path nor "~/doc" meets another project's link.
  EXPECT_EQ(validate_project(db(), ProjectRequest{"Neuf", 0, 0, {"/home/ana/code/app", "~/doc"}}, std::nullopt).folders,
            (std::vector<std::string>{"/home/ana/code/app", "~/doc"}));
}

// The working folder goes to the unarchived project whose linked folder is the longest that
// contains it, and to project 1 otherwise. A link to the root never matches here, as "/",
// "/Users/anax" and "/p" show even though Maison and Points link it. An empty, blank, multi-line
// or absent working folder also gives project 1.
TEST_F(ProjectsTest, WorkingFolderGoesToTheLongestLinkedFolder) {
  ScopedHome home("/Users/ana/");
  std::int64_t a = add_project("A", "/a");
  std::int64_t ab = add_project("AB", "/a/b/");
  std::int64_t tilde = add_project("Maison", "~\n/");
  add_project("Archivé", "/a/b/c", true);
  struct Case {
    std::optional<std::string> workdir;
    std::int64_t project;
  };
  // Lines written with "//", "." or "..": each names the folder it leads to.
  std::int64_t dots = add_project("Points", "~//w/./x\n/p/q/../r/.\n/a/b/../b/e/f/..\n/./");
  const Case cases[] = {
      {"/a/b/c/", ab},   {"/a", a},     {"/ab", 1},          {"/Users/ana/x", tilde}, {"/Users/anax", 1},
      {"/", 1},          {"", 1},       {"   ", 1},          {"/a\n/b", 1},           {std::nullopt, 1},
      {"/a/b/e/g", dots}, {"/Users/ana/w/x", dots},            {"/Users/ana/w/x/y", dots},
      {"/p/r/s", dots},  {"/p/q", 1},   {"/p", 1},
      // The working folder is read the same way.
      {"/a/./b//z", ab}, {"/a/b/../z", a}, {"/a/b/..", a},   {"/p/q/../r/", dots},    {"/..", 1},
      {"/Users/ana/w/../x", tilde},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workdir.value_or("none"));
    EXPECT_EQ(project_for_workdir(db(), c.workdir), c.project);
  }
  ScopedHome no_home(nullptr);
  // Without HOME, "~" matches nothing, so this folder falls back to project 1.
  EXPECT_EQ(project_for_workdir(db(), "/Users/ana/x"), 1);
}

// The 420 default gives way to the setting, and a project goal of 0 overrides the setting of 480,
// so zero counts as a set goal and not as none.
TEST_F(ProjectsTest, DailyGoalOfTheCurrentProject) {
  EXPECT_EQ(effective_daily_goal(db()), 420);
  db().run("INSERT INTO settings (key, value) VALUES ('daily_goal_minutes', '480')");
  EXPECT_EQ(effective_daily_goal(db()), 480);
  db().run("UPDATE projects SET goal_minutes = 0 WHERE id = 1");
  EXPECT_EQ(effective_daily_goal(db()), 0);
}

}  // namespace
}  // namespace pendro
