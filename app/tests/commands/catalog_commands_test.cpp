#include <gtest/gtest.h>

#include "book_command_fixture.h"

namespace pendro::testing {
namespace {

using nlohmann::json;

class CatalogCommands : public CommandTest {
 protected:
  json project_request(const std::string& name, json extra = json::object()) {
    extra["name"] = name;
    return {{"request", extra}};
  }
  std::int64_t create(const std::string& name, json extra = json::object()) {
    return ok("project_create", project_request(name, std::move(extra)))["id"].get<std::int64_t>();
  }
  json base_names() {
    json names = json::array();
    json catalog = ok("catalog");
    for (const auto& subtask : catalog["base"]) names.push_back(subtask["name"]);
    return names;
  }
  // A lot on a task ID with one of its own subtasks, as a start would create it.
  void own_subtask(const std::string& task, const std::string& subtask, bool with_lot) {
    Db conn = db();
    conn.run("INSERT INTO parents (project_id, monday_id) VALUES (1, ?1) ON CONFLICT DO NOTHING", task);
    std::int64_t parent = conn.query_int("SELECT id FROM parents WHERE monday_id = ?1", task);
    conn.run("INSERT INTO subtasks (project_id, parent_id, name) VALUES (1, ?1, ?2)", parent, subtask);
    if (with_lot) {
      conn.run("INSERT INTO lots (project_id, parent_id, subtask_id) VALUES (1, ?1, ?2)", parent,
               conn.last_insert_rowid());
    }
  }
};

TEST_F(CatalogCommands, FreshCatalog) {
  json catalog = ok("catalog");
  json project = json::parse(
      R"({"id":1,"name":"Mon projet","is_default":true,"current":true,"archived":false,"color":null,)"
      R"("goal_minutes":null,"folders":[],"today_seconds":0,"last_used_at":null})");
  EXPECT_EQ(catalog["project"], project);
  EXPECT_EQ(catalog["projects"], json::array({project}));
  EXPECT_EQ(catalog["main"], "Front");
  EXPECT_EQ(base_names(), json({"Back", "Front", "Recettage", "Maquette"}));
  EXPECT_EQ(catalog["base"][0],
            json::parse(R"({"id":1,"name":"Back","parent_monday_id":null,"parent_label":null,"monday_item_id":null,"week_total":0})"));
  // Members in the documented order.
  EXPECT_EQ(call("catalog").json.substr(0, 18), R"({"project":{"id":1)");
}

TEST_F(CatalogCommands, ProjectCreatedTrimmedWithCleanedFoldersAndBaseSubtaskCopies) {
  json created = ok("project_create", project_request("  Client A  ", {{"color", 3},
                                                                        {"goal_minutes", 15},
                                                                        {"folders", {"~/code/app/", "/srv//", "~/code/app", "", "/"}}}));
  EXPECT_EQ(created, json::parse(R"({"id":2,"name":"Client A","is_default":false,"current":false,"archived":false,)"
                                 R"("color":3,"goal_minutes":15,"folders":["~/code/app","/srv","/"],)"
                                 R"("today_seconds":0,"last_used_at":null})"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM subtasks WHERE project_id = 2 AND is_base = 1 AND parent_id IS NULL"), 4);
  // The array form is accepted in place of the object.
  EXPECT_EQ(ok("project_create", {{"request", {"Client B", nullptr, 0}}})["goal_minutes"], 0);

  // Where one code covers several situations, the facts say which and what was met, for the page
  // to name it; the colour and the goal are chosen from the form's own choices and carry none.
  struct Case {
    json request;
    std::string text;
    json facts;
  } cases[] = {
      {{{"name", "   "}}, "le nom du projet est vide", nullptr},
      {{{"name", "client a"}}, "un projet s'appelle déjà « client a »", {{"rule", "name_taken"}, {"name", "client a"}, {"project", "Client A"}}},
      {{{"name", "C"}, {"color", 6}}, "la couleur va de 0 à 5 (reçu 6)", nullptr},
      {{{"name", "C"}, {"color", -1}}, "la couleur va de 0 à 5 (reçu -1)", nullptr},
      {{{"name", "C"}, {"goal_minutes", 10}}, "l'objectif par jour est un multiple de 15 minutes, de 0 à 1440 (reçu 10)", nullptr},
      {{{"name", "C"}, {"goal_minutes", -15}}, "l'objectif par jour est un multiple de 15 minutes, de 0 à 1440 (reçu -15)", nullptr},
      {{{"name", "C"}, {"folders", {"code/app/"}}}, "le dossier « code/app » s'écrit en chemin complet (/home/…) ou avec ~",
       {{"rule", "folder_relative"}, {"folder", "code/app"}}},
      {{{"name", "C"}, {"folders", {"/srv/a\tb"}}}, "le dossier « /srv/a\tb » doit tenir sur une ligne",
       {{"rule", "folder_lines"}, {"folder", "/srv/a\tb"}}},
      {{{"name", "C"}, {"folders", {"/" + std::string(500, 'x')}}}, "le dossier « /" + std::string(500, 'x') + " » doit tenir sur une ligne",
       {{"rule", "folder_long"}, {"folder", "/" + std::string(500, 'x')}}},
      {{{"name", "C"}, {"folders", {"/tmp", "/srv/"}}}, "le dossier « /srv » est déjà lié à un autre projet",
       {{"rule", "folder_taken"}, {"folder", "/srv"}, {"project", "Client A"}, {"archived", false}, {"held", "/srv"}}},
  };
  for (const auto& c : cases) {
    json expected = c.facts.is_null() ? refusal("invalid_project", "Projet invalide : " + c.text + ".")
                                      : refusal("invalid_project", "Projet invalide : " + c.text + ".", c.facts);
    EXPECT_EQ(err("project_create", {{"request", c.request}}), expected) << c.request.dump();
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM subtasks"), 12);
  EXPECT_EQ(err("project_create", {{"request", {{"name", "C"}, {"color", 1.5}}}}).type(), json::value_t::string);
  EXPECT_EQ(err("project_create", {{"request", "C"}}).type(), json::value_t::string);
}

// A folder written out from the home folder is the one "~" names: linked once, in one project.
TEST_F(CatalogCommands, AFolderIsLinkedOnceWhateverItsSpelling) {
  ScopedEnv home("HOME", "/home/ana");
  std::int64_t app = create("App", {{"folders", {"~/code/app"}}});
  const std::string taken = "Projet invalide : le dossier « /home/ana/code/app » est déjà lié à un autre projet.";
  // The facts name the folder as this form wrote it, and the project that holds it as it writes it.
  const json facts = {{"rule", "folder_taken"}, {"folder", "/home/ana/code/app"}, {"project", "App"}, {"archived", false}, {"held", "~/code/app"}};
  EXPECT_EQ(err("project_create", project_request("B", {{"folders", {"/home/ana/code/app/"}}})), refusal("invalid_project", taken, facts));
  EXPECT_EQ(err("project_edit", {{"id", 1}, {"request", {{"name", "Mon projet"}, {"folders", {"/home/ana/code/app"}}}}}),
            refusal("invalid_project", taken, facts));
  // Doubled slashes, "." and ".." parts lead to the same folder: refused, named as typed.
  for (const std::string folder : {"~/code/./app", "~//code/app", "/home/ana/code/../code/app", "/home/ana/code/app/."}) {
    SCOPED_TRACE(folder);
    json named = facts;
    named["folder"] = folder;
    EXPECT_EQ(err("project_create", project_request("B", {{"folders", {folder}}})),
              refusal("invalid_project", "Projet invalide : le dossier « " + folder + " » est déjà lié à un autre projet.", named));
  }
  // Archived, the project holding it still does: the page has it restored before it is edited.
  ok("project_archive", {{"id", app}, {"archived", true}});
  EXPECT_EQ(err("project_create", project_request("B", {{"folders", {"~/code/app"}}})),
            refusal("invalid_project", "Projet invalide : le dossier « ~/code/app » est déjà lié à un autre projet.",
                    {{"rule", "folder_taken"}, {"folder", "~/code/app"}, {"project", "App"}, {"archived", true}, {"held", "~/code/app"}}));
  ok("project_archive", {{"id", app}, {"archived", false}});
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects WHERE folders LIKE '%code/app%'"), 1);

  // In one project's list, the two spellings are one folder: the first stays as typed.
  json edited = ok("project_edit", {{"id", app}, {"request", {{"name", "App"}, {"folders", {"/home/ana/code/app", "~/code/app", "~/my dir/with  spaces"}}}}});
  EXPECT_EQ(edited["folders"], json({"/home/ana/code/app", "~/my dir/with  spaces"}));
  EXPECT_EQ(ok("catalog")["projects"][1]["folders"], edited["folders"]);
}

// A capital sigma that ends a word lower-cases to the final form, so the two names are one.
TEST_F(CatalogCommands, ProjectNamesDifferingByAFinalSigmaClash) {
  create("\u03C3\u03B1\u03C2");
  const json clash = refusal("invalid_project", "Projet invalide : un projet s'appelle déjà « \u03A3\u0391\u03A3 ».",
                             {{"rule", "name_taken"}, {"name", "\u03A3\u0391\u03A3"}, {"project", "\u03C3\u03B1\u03C2"}});
  EXPECT_EQ(err("project_create", project_request("\u03A3\u0391\u03A3")), clash);
  EXPECT_EQ(err("project_edit", {{"id", 1}, {"request", {{"name", "\u03A3\u0391\u03A3"}}}}), clash);
  // Lower-casing is no case folding: a small sigma typed at the end of a word is another name.
  create("\u03C3\u03B1\u03C3");
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects"), 3);
}

TEST_F(CatalogCommands, ProjectEditDefaultUseAndArchive) {
  std::int64_t id = create("Client", {{"color", 2}, {"folders", {"/srv"}}});
  // The own name is no clash; an absent colour and absent folders are cleared.
  json edited = ok("project_edit", {{"id", id}, {"request", {{"name", "Client"}}}});
  EXPECT_EQ(edited["color"], nullptr);
  EXPECT_EQ(edited["folders"], json::array());
  EXPECT_EQ(err("project_edit", {{"id", 9}, {"request", {{"name", "X"}}}}),
            refusal("project_not_found", "Aucun projet n°9 : `pendro projects` les liste."));

  EXPECT_EQ(ok("project_use", {{"id", id}}), nullptr);
  EXPECT_EQ(ok("catalog")["project"]["id"], id);
  EXPECT_EQ(err("project_archive", {{"id", 1}, {"archived", true}}),
            refusal("default_project",
                    "Le projet par défaut ne s'archive pas : choisis-en un autre par défaut d'abord."));
  // Archiving the current project makes the default one current until it comes back.
  ok("project_archive", {{"id", id}, {"archived", true}});
  EXPECT_EQ(ok("catalog")["project"]["id"], 1);
  EXPECT_EQ(err("project_use", {{"id", id}}),
            refusal("invalid_project", "Projet invalide : ce projet est archivé : rétablis-le d'abord."));
  EXPECT_EQ(err("project_use", {{"id", 9}}),
            refusal("project_not_found", "Aucun projet n°9 : `pendro projects` les liste."));
  // Made default, it is restored; the former default keeps its place, unflagged.
  ok("project_default", {{"id", id}});
  json projects = ok("catalog")["projects"];
  EXPECT_EQ(projects[0]["is_default"], false);
  EXPECT_EQ(projects[1]["is_default"], true);
  EXPECT_EQ(projects[1]["archived"], false);
  EXPECT_EQ(projects[1]["current"], true);
  ok("project_archive", {{"id", 1}, {"archived", true}});
  EXPECT_EQ(err("project_archive", {{"id", 1}, {"archived", "yes"}}).type(), json::value_t::string);
}

TEST_F(CatalogCommands, ParentTasksAddedEditedPinnedAndArchived) {
  json added = ok("parent_add", {{"monday_id", "  T-42 "}, {"label", "Refonte"}});
  EXPECT_EQ(added, json::parse(R"({"monday_id":"T-42","label":"Refonte","color":null,"pinned":true,"last_seen":null,)"
                               R"("subtasks":[],"week_total":0})"));
  ok("parent_edit", {{"monday_id", "T-42"}, {"request", {{"label", "Refonte"}, {"color", 5}}}});
  ok("parent_archive", {{"monday_id", "T-42"}});
  EXPECT_EQ(ok("catalog")["parents"], json::array());
  // Pinning alone does not bring it back; adding it does, keeping label and colour.
  ok("parent_pin", {{"monday_id", "T-42"}, {"pinned", true}});
  EXPECT_EQ(ok("catalog")["parents"], json::array());
  json back = ok("parent_add", {{"monday_id", "T-42"}, {"label", "   "}});
  EXPECT_EQ(back["label"], "Refonte");
  EXPECT_EQ(back["color"], 5);
  EXPECT_EQ(back["pinned"], true);

  std::string long_label(121, 'x');
  struct Case {
    std::string command;
    json args;
    json refusal;
  } cases[] = {
      {"parent_add", {{"monday_id", "  "}},
       refusal("invalid_monday_id",
               "L'ID s'écrit sans espace, avec des lettres, des chiffres ou . _ # : / - (40 caractères au plus) : «    » "
               "n'est pas valide.")},
      {"parent_add", {{"monday_id", "T-1"}, {"label", "a\nb"}},
       refusal("invalid_name", "Nom de tâche invalide : Le libellé doit tenir sur une seule ligne.")},
      {"parent_edit", {{"monday_id", "T-42"}, {"request", {{"label", long_label}}}},
       refusal("invalid_name", "Nom de tâche invalide : Le libellé : 120 caractères au plus.")},
      {"parent_edit", {{"monday_id", "T-42"}, {"request", {{"label", "Neuf"}, {"color", 6}}}},
       refusal("invalid_setting", "Réglage invalide : la couleur d'un parent va de 0 à 5 (reçu 6).")},
      {"parent_edit", {{"monday_id", "T-42"}, {"request", {"Neuf", -1}}},
       refusal("invalid_setting", "Réglage invalide : la couleur d'un parent va de 0 à 5 (reçu -1).")},
      {"parent_pin", {{"monday_id", "T-9"}, {"pinned", false}}, refusal("parent_not_found", "Aucun parent avec l'ID T-9.")},
  };
  for (const auto& c : cases) EXPECT_EQ(err(c.command, c.args), c.refusal) << c.command << c.args.dump();
  EXPECT_EQ(count("SELECT COUNT(*) FROM parents"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM parents WHERE label = 'Refonte' AND color = 5"), 1);

  // A task ID of another project is not found from the current one.
  std::int64_t other = create("Autre");
  ok("project_use", {{"id", other}});
  EXPECT_EQ(err("parent_archive", {{"monday_id", "T-42"}}), refusal("parent_not_found", "Aucun parent avec l'ID T-42."));
}

TEST_F(CatalogCommands, MainSubtaskGuardsItsBaseSubtask) {
  EXPECT_EQ(err("subtask_remove", {{"id", 2}}),
            refusal("main_subtask", "« Front » est ton poste principal : choisis-en un autre avant de la retirer."));
  EXPECT_EQ(err("main_subtask_set", {{"name", "Design"}}),
            refusal("subtask_not_found", "Aucune sous-tâche de base « Design » : relis la liste des sous-tâches."));
  ok("main_subtask_set", {{"name", "  Back "}});
  ok("subtask_remove", {{"id", 2}});
  EXPECT_EQ(base_names(), json({"Back", "Recettage", "Maquette"}));
  // A retired name stays taken in its group, and comes back with its id.
  EXPECT_EQ(err("subtask_edit", {{"id", 3}, {"request", {{"name", "Front"}}}}),
            refusal("name_taken", "Une sous-tâche s'appelle déjà « Front » : choisis un autre nom."));
  EXPECT_EQ(ok("subtask_add_base", {{"name", "Front"}})["id"], 2);
  EXPECT_EQ(err("subtask_add_base", {{"name", "Front"}}),
            refusal("name_taken", "Une sous-tâche s'appelle déjà « Front » : choisis un autre nom."));
  EXPECT_EQ(ok("subtask_add_base", {{"name", "front"}})["id"], 5);
  // Renaming the main subtask's base subtask carries the setting along.
  ok("subtask_edit", {{"id", 1}, {"request", {{"name", "Backend"}}}});
  EXPECT_EQ(ok("catalog")["main"], "Backend");
  EXPECT_EQ(err("subtask_edit", {{"id", 1}, {"request", {{"name", "Backend2"}, {"monday_item_id", "X1"}}}}),
            refusal("invalid_setting",
                    "Réglage invalide : l'ID d'une sous-tâche de base dépend du parent : il se pose sur la sous-tâche "
                    "propre à ce parent."));
  EXPECT_EQ(err("subtask_edit", {{"id", 99}, {"request", json::object()}}),
            refusal("subtask_not_found", "Aucune sous-tâche n°99 : relis la liste des sous-tâches."));
  EXPECT_EQ(err("subtask_add_base", {{"name", " "}}),
            refusal("invalid_name", "Nom de tâche invalide : la sous-tâche est vide."));
}

TEST_F(CatalogCommands, OwnSubtasksForgottenOrDeletedAndTheirItemId) {
  own_subtask("T-1", "Front", true);   // id 5, used by a lot
  own_subtask("T-1", "Revue", false);  // id 6
  ok("subtask_edit", {{"id", 5}, {"request", {{"monday_item_id", " 77 "}, {"name", "Front"}}}});
  EXPECT_EQ(ok("catalog")["own"][0]["monday_item_id"], "77");
  // Renaming an own subtask called like the main subtask leaves the setting alone.
  ok("subtask_edit", {{"id", 5}, {"request", {"Intégration", "  "}}});
  EXPECT_EQ(ok("catalog")["main"], "Front");
  // A refused name also undoes the item ID written just before it.
  EXPECT_EQ(err("subtask_edit", {{"id", 5}, {"request", {{"monday_item_id", "88"}, {"name", "Revue"}}}})["code"],
            "name_taken");
  EXPECT_EQ(count("SELECT COUNT(*) FROM subtasks WHERE id = 5 AND monday_item_id IS NULL AND name = 'Intégration'"), 1);
  EXPECT_EQ(err("subtask_edit", {{"id", 5}, {"request", {{"monday_item_id", "a b"}}}})["code"], "invalid_monday_id");

  ok("subtask_remove", {{"id", 5}});
  ok("subtask_remove", {{"id", 6}});
  EXPECT_EQ(count("SELECT forgotten FROM subtasks WHERE id = 5"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM subtasks WHERE id = 6"), 0);
  EXPECT_EQ(ok("catalog")["own"], json::array());
}

}  // namespace
}  // namespace pendro::testing
