// The updater's parts on their own: release versions, the manifest, minisign signatures, the
// bundle's unpacking (entries kept inside) and the folder swap.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <archive.h>
#include <archive_entry.h>

#include "services/bundle_unpack.h"
#include "services/install_location.h"
#include "services/install_swap.h"
#include "services/install_tree.h"
#include "services/minisign.h"
#include "minisign_signer.h"
#include "services/update_config.h"
#include "services/update_failure.h"
#include "services/update_manifest.h"
#include "services/update_staging.h"
#include "test_db.h"
#include "update_fixture.h"

namespace pendro::testing {
namespace {

namespace fs = std::filesystem;

TEST(ReleaseVersions, ComparedBySemanticPrecedence) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"1.1.1", "1.1.1", 0},        {"1.1.2", "1.1.1", 1},        {"1.2.0", "1.1.9", 1},
      {"2.0.0", "1.99.99", 1},      {"1.1.10", "1.1.9", 1},       {"v1.1.1", "1.1.1", 0},
      {"1.2.0-beta.1", "1.2.0", -1}, {"1.2.0-beta.2", "1.2.0-beta.10", -1},
      {"1.2.0-alpha", "1.2.0-beta", -1}, {"1.2.0-1", "1.2.0-alpha", -1}, {"1.2.0-rc.1", "1.2.0-rc.1.1", -1},
      {"1.1.1+build5", "1.1.1", 0},
  };
  for (const auto& c : cases) {
    auto a = parse_release_version(c.a), b = parse_release_version(c.b);
    ASSERT_TRUE(a && b) << c.a << " / " << c.b;
    EXPECT_EQ(compare_release_versions(*a, *b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(compare_release_versions(*b, *a), -c.expected) << c.b << " vs " << c.a;
  }
  for (const char* bad : {"", "1.1", "1.1.1.1", "1.01.1", "a.b.c", "1.1.1-", "1.1.1-a..b", "1.1.-1"}) {
    EXPECT_FALSE(parse_release_version(bad)) << bad;
  }
}

TEST(ReleaseManifest, ReadsThePlatformsBundleAndRefusesTheRest) {
  const std::string signature = base64_encode("untrusted comment: x\nAAAA\ntrusted comment: y\nBBBB\n");
  auto manifest = [&](const std::string& url) {
    return R"({"version":"1.2.0","notes":"- new","pub_date":"2026-12-01T09:00:00Z","platforms":{"linux-x86_64":{"url":")" +
           url + R"(","signature":")" + signature + R"("}}})";
  };
  const std::string feed = "https://updates.example.org/pendro/latest.json";
  auto parsed = parse_release_manifest(manifest("pendro-1.2.0-linux-x86_64.tar.gz"), "linux-x86_64", feed);
  ASSERT_TRUE(std::holds_alternative<ReleaseManifest>(parsed)) << std::get<UpdateFailure>(parsed).message;
  const auto& release = std::get<ReleaseManifest>(parsed);
  EXPECT_EQ(release.version, "1.2.0");
  EXPECT_EQ(release.notes, "- new");
  EXPECT_EQ(release.pub_date, "2026-12-01T09:00:00Z");
  EXPECT_EQ(release.url, "https://updates.example.org/pendro/pendro-1.2.0-linux-x86_64.tar.gz");
  EXPECT_EQ(release.signature.substr(0, 18), "untrusted comment:");

  auto absolute = parse_release_manifest(manifest("https://cdn.example.org/p.tar.gz"), "linux-x86_64", feed);
  EXPECT_EQ(std::get<ReleaseManifest>(absolute).url, "https://cdn.example.org/p.tar.gz");

  struct Refused {
    std::string text;
    std::string platform;
    const char* message;
  };
  const Refused refused[] = {
      {"<html>not json</html>", "linux-x86_64", "Le fichier des mises à jour est illisible : ce n'est pas un objet JSON."},
      {"[1,2]", "linux-x86_64", "Le fichier des mises à jour est illisible : ce n'est pas un objet JSON."},
      {R"({"version":"latest","platforms":{}})", "linux-x86_64",
       "Le fichier des mises à jour est illisible : sa version manque ou est illisible."},
      {manifest("p.tar.gz"), "linux-aarch64", "Cette version n'est pas publiée pour linux-aarch64."},
      {manifest("http://cdn.example.org/p.tar.gz"), "linux-x86_64",
       "Le fichier des mises à jour est illisible : l'adresse de l'archive est refusée (https seulement)."},
      {manifest("../other/p.tar.gz"), "linux-x86_64",
       "Le fichier des mises à jour est illisible : l'adresse de l'archive est refusée (https seulement)."},
      {R"({"version":"1.2.0","platforms":{"linux-x86_64":{"url":"p.tar.gz"}}})", "linux-x86_64",
       "Le fichier des mises à jour est illisible : l'adresse ou la signature de l'archive manque."},
      {R"({"version":"1.2.0","platforms":{"linux-x86_64":{"url":"p.tar.gz","signature":"%%%"}}})", "linux-x86_64",
       "Le fichier des mises à jour est illisible : la signature n'est pas du Base64."},
  };
  for (const auto& c : refused) {
    auto result = parse_release_manifest(c.text, c.platform, feed);
    ASSERT_TRUE(std::holds_alternative<UpdateFailure>(result)) << c.text;
    const auto& failure = std::get<UpdateFailure>(result);
    EXPECT_EQ(failure.message, c.message) << c.text;
    // The page tells it by its code: the platform is the one thing it names.
    if (c.platform == "linux-aarch64") {
      EXPECT_EQ(failure.code, "update_not_published");
      EXPECT_EQ(failure.detail, "linux-aarch64");
    } else {
      EXPECT_EQ(failure.code, "update_feed_unreadable") << c.text;
    }
  }
}

TEST(UpdateConfig, BuiltInFeedAndKeyWithSafeOverrides) {
  auto none = [](const char*) -> const char* { return nullptr; };
  UpdateConfig config = update_config(none);
  EXPECT_EQ(config.endpoints, std::vector<std::string>{"https://updates.pendro.app/pendro/latest.json"});
  EXPECT_EQ(config.pubkey.size(), 152u);
  auto key = parse_public_key_setting(config.pubkey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key_id_hex(key->key_id), "3403CB3EAD253A28");
  EXPECT_EQ(config.current_version, std::string(app_version()));

  auto env = [](const char* url) {
    return [url](const char* name) -> const char* {
      if (std::string(name) == "PENDRO_UPDATE_URL") return url;
      if (std::string(name) == "PENDRO_UPDATE_PUBKEY") return "S0VZ";
      return nullptr;
    };
  };
  EXPECT_EQ(update_config(env("http://127.0.0.1:8080/latest.json")).endpoints.front(), "http://127.0.0.1:8080/latest.json");
  EXPECT_EQ(update_config(env("https://mirror.example.org/latest.json")).endpoints.front(),
            "https://mirror.example.org/latest.json");
  // Plain http elsewhere than this machine would fetch code in clear: the built-in feed stays.
  EXPECT_EQ(update_config(env("http://mirror.example.org/latest.json")).endpoints.front(),
            "https://updates.pendro.app/pendro/latest.json");
  EXPECT_EQ(update_config(env(nullptr)).pubkey, "S0VZ");
}

class MinisignTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(MinisignTest, SignedFilesVerifyAndAnyChangeIsCaught) {
  auto pair = generate_minisign_key_pair();
  auto key = parse_public_key_file(pair.public_file);
  ASSERT_TRUE(key);
  EXPECT_TRUE(parse_public_key_setting(base64_encode(pair.public_file)));
  fs::path file = dir_.path() / "bundle.tar.gz";
  write_text(file, std::string(200'000, 'p'));
  auto signature = sign_file_minisign(file, pair, "timestamp:1\tfile:bundle.tar.gz\thashed");
  ASSERT_TRUE(signature);
  EXPECT_EQ(verify_file_signature(file, *signature, *key), SignatureCheck::valid);

  // Another key, a changed file, a changed trusted comment, a garbled signature, no file.
  auto other = parse_public_key_file(generate_minisign_key_pair().public_file);
  EXPECT_EQ(verify_file_signature(file, *signature, *other), SignatureCheck::other_key);
  std::string forged = *signature;
  forged.replace(forged.find("timestamp:1"), 11, "timestamp:2");
  EXPECT_EQ(verify_file_signature(file, forged, *key), SignatureCheck::mismatch);
  EXPECT_EQ(verify_file_signature(file, "untrusted comment: x\nnot base64\n", *key), SignatureCheck::unreadable);
  EXPECT_EQ(verify_file_signature(dir_.path() / "missing", *signature, *key), SignatureCheck::no_file);
  write_text(file, std::string(199'999, 'p'));
  EXPECT_EQ(verify_file_signature(file, *signature, *key), SignatureCheck::mismatch);
}

// Writes a tar.gz whose entries the test spells out.
struct TarEntry {
  std::string name;
  mode_t type = AE_IFREG;
  std::string content;  // the link target for links
  mode_t perm = 0644;
};

void write_tar(const fs::path& path, const std::vector<TarEntry>& entries) {
  archive* out = archive_write_new();
  archive_write_add_filter_gzip(out);
  archive_write_set_format_pax_restricted(out);
  archive_write_open_filename(out, path.c_str());
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, e.perm);
    if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.content.c_str());
    if (e.type == AE_IFREG && !e.content.empty() && e.name.starts_with("hard")) {
      archive_entry_set_hardlink(entry, e.content.c_str());
    }
    archive_entry_set_size(entry, e.type == AE_IFREG && !archive_entry_hardlink(entry) ? e.content.size() : 0);
    archive_write_header(out, entry);
    if (e.type == AE_IFREG && !archive_entry_hardlink(entry)) archive_write_data(out, e.content.data(), e.content.size());
    archive_entry_free(entry);
  }
  archive_write_close(out);
  archive_write_free(out);
}

class BundleUnpackTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(BundleUnpackTest, UnpacksTheTreeWithItsModesAndInnerLinks) {
  fs::path archive = dir_.path() / "ok.tar.gz";
  write_tar(archive, {{"pendro-1.2.0/", AE_IFDIR, "", 0755},
                      {"pendro-1.2.0/bin/pendro-desktop", AE_IFREG, "#!/bin/sh\n", 04755},
                      {"pendro-1.2.0/share/doc/a.txt", AE_IFREG, "a", 0644},
                      {"pendro-1.2.0/share/doc/latest", AE_IFLNK, "a.txt"},
                      {"pendro-1.2.0/bin/doc", AE_IFLNK, "../share/doc"}});
  fs::path target = dir_.path() / "out";
  EXPECT_EQ(unpack_bundle(archive, target), std::nullopt);
  auto exe = target / "pendro-1.2.0" / "bin" / "pendro-desktop";
  EXPECT_EQ(read_text(exe), "#!/bin/sh\n");
  // Executable, but without the set-user-id bit.
  EXPECT_EQ(fs::status(exe).permissions() & fs::perms::mask, fs::perms(0755));
  EXPECT_EQ(read_text(target / "pendro-1.2.0" / "share" / "doc" / "latest"), "a");
}

TEST_F(BundleUnpackTest, EntriesThatWouldLeaveTheFolderAreRefused) {
  struct Case {
    std::vector<TarEntry> entries;
    const char* message;
  };
  const Case cases[] = {
      {{{"../evil", AE_IFREG, "x"}}, "L'archive de la mise à jour contient un chemin refusé : ../evil."},
      {{{"p/../../evil", AE_IFREG, "x"}}, "L'archive de la mise à jour contient un chemin refusé : p/../../evil."},
      {{{"/tmp/evil", AE_IFREG, "x"}}, "L'archive de la mise à jour contient un chemin refusé : /tmp/evil."},
      {{{"p/out", AE_IFLNK, "../../outside"}}, "L'archive de la mise à jour contient un lien refusé : p/out."},
      {{{"p/abs", AE_IFLNK, "/etc/passwd"}}, "L'archive de la mise à jour contient un lien refusé : p/abs."},
      {{{"p/a", AE_IFREG, "a"}, {"hard", AE_IFREG, "/etc/passwd"}},
       "L'archive de la mise à jour contient un lien refusé : hard."},
      {{{"p/fifo", AE_IFIFO, ""}}, "L'archive de la mise à jour contient un fichier spécial refusé : p/fifo."},
  };
  int n = 0;
  for (const auto& c : cases) {
    fs::path archive = dir_.path() / ("bad" + std::to_string(n) + ".tar.gz");
    fs::path target = dir_.path() / ("out" + std::to_string(n++)) / "tree";
    write_tar(archive, c.entries);
    EXPECT_EQ(unpack_bundle(archive, target), std::optional<std::string>(c.message)) << c.message;
    EXPECT_FALSE(fs::exists(target.parent_path() / "evil"));
    EXPECT_FALSE(fs::exists(dir_.path() / "evil"));
  }
  // Not an archive at all, and one that unpacks to more than allowed.
  fs::path junk = dir_.path() / "junk.tar.gz";
  write_text(junk, "this is not gzip");
  auto junk_result = unpack_bundle(junk, dir_.path() / "junk");
  ASSERT_TRUE(junk_result);
  EXPECT_TRUE(junk_result->starts_with("L'archive de la mise à jour est illisible : ")) << *junk_result;
  fs::path big = dir_.path() / "big.tar.gz";
  write_tar(big, {{"p/zeros", AE_IFREG, std::string(4096, '\0')}});
  EXPECT_EQ(unpack_bundle(big, dir_.path() / "big", {1024, 10}),
            std::optional<std::string>(
                "L'archive de la mise à jour est illisible : elle dépasse la taille permise une fois dépaquetée."));
}

TEST(InstallSwap, TheNewTreeTakesThePlaceAndAFailureKeepsTheOld) {
  TempDir dir;
  fs::path root = dir.path() / "opt" / "pendro";
  make_install_tree(root, "1.1.1");
  make_install_tree(dir.path() / "opt" / ".stage" / "new", "1.1.2");
  const SwapOutcome swapped =
      swap_install_folder(root, dir.path() / "opt" / ".stage" / "new", dir.path() / "opt" / ".stage" / "old");
  EXPECT_EQ(swapped.failure, std::nullopt);
  EXPECT_EQ(swapped.kept, std::nullopt);
  EXPECT_EQ(read_text(root / "bin" / "pendro-desktop"), "#!/bin/sh\necho 1.1.2\n");
  EXPECT_FALSE(fs::exists(dir.path() / "opt" / ".stage" / "new"));
  EXPECT_FALSE(fs::exists(dir.path() / "opt" / ".stage" / "old"));

  auto before = snapshot(root);
  auto failure =
      swap_install_folder(root, dir.path() / "opt" / ".stage" / "missing", dir.path() / "opt" / ".stage" / "old").failure;
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, "update_swap_failed");
  EXPECT_TRUE(failure->message.ends_with(": la version installée reste en place.")) << failure->message;
  EXPECT_EQ(snapshot(root), before);
}

// An install of 1.1.1 at `root` holding a file of the user's, and 1.1.2 unpacked beside it in
// ".stage/new", ready to take its place.
void install_with_users_file_and_next(const fs::path& root) {
  make_install_tree(root, "1.1.1");
  write_text(root / "share" / "notes.txt", "mine");
  make_install_tree(root.parent_path() / ".stage" / "new", "1.1.2");
}

// A file saved into the old folder after the last check is no one's to delete: the old folder's
// listed files go, the rest stays beside the install folder, found by its name.
TEST(InstallSwap, WhatCameIntoTheOldFolderAfterItsCheckIsKept) {
  TempDir dir;
  const fs::path opt = dir.path() / "opt";
  const fs::path root = opt / "pendro";
  install_with_users_file_and_next(root);
  fs::create_directories(root / "share" / "licenses" / "pendro" / "drafts");
  const SwapOutcome swapped = swap_install_folder(root, opt / ".stage" / "new", opt / ".stage" / "old");
  ASSERT_EQ(swapped.failure, std::nullopt);
  EXPECT_EQ(read_text(root / "bin" / "pendro-desktop"), "#!/bin/sh\necho 1.1.2\n");
  EXPECT_FALSE(fs::exists(opt / ".stage" / "new"));

  std::vector<fs::path> kept;
  for (const auto& item : fs::directory_iterator(opt)) {
    if (item.path().filename().string().starts_with("pendro.kept-")) kept.push_back(item.path());
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(swapped.kept, kept[0]);
  EXPECT_EQ(kept_folders_beside(root), kept);
  std::set<std::string> left;
  for (const auto& item : fs::recursive_directory_iterator(kept[0])) left.insert(item.path().lexically_relative(kept[0]).string());
  EXPECT_EQ(left, (std::set<std::string>{"share", "share/notes.txt", "share/licenses", "share/licenses/pendro",
                                          "share/licenses/pendro/drafts"}));
  EXPECT_EQ(read_text(kept[0] / "share" / "notes.txt"), "mine");
}

// The companion program is the user's: whatever it is at its place, a file or a link (even one
// that leads nowhere), it is the same entry in the new folder, and nothing is kept for it.
TEST(InstallSwap, TheCompanionIsCarriedIntoTheNewFolderUnchanged) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& companion)> place;
  };
  const Case cases[] = {
      {"a program", [](const fs::path& c) { write_text(c, "#!/bin/sh\necho companion\n", 0750); }},
      {"a link", [](const fs::path& c) { fs::create_symlink("/usr/lib/pendro-cli/pendro", c); }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path opt = dir.path() / "opt";
    const fs::path root = opt / "pendro";
    make_install_tree(root, "1.1.1");
    c.place(root / "bin" / "pendro");
    struct stat before {};
    ASSERT_EQ(::lstat((root / "bin" / "pendro").c_str(), &before), 0);
    make_install_tree(opt / ".stage" / "new", "1.1.2");
    const SwapOutcome swapped = swap_install_folder(root, opt / ".stage" / "new", opt / ".stage" / "old");
    ASSERT_EQ(swapped.failure, std::nullopt) << c.what;
    EXPECT_EQ(swapped.kept, std::nullopt) << c.what;
    EXPECT_EQ(read_text(root / "bin" / "pendro-desktop"), "#!/bin/sh\necho 1.1.2\n");
    struct stat after {};
    ASSERT_EQ(::lstat((root / "bin" / "pendro").c_str(), &after), 0) << c.what;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(opt), fs::directory_iterator()), 2) << c.what << ": nothing kept beside";
    EXPECT_TRUE(fs::is_empty(opt / ".stage")) << c.what;
    EXPECT_EQ(foreign_in_install_tree(root), std::nullopt) << c.what;
  }
}

// A folder whose name leaves no room for the kept folder's suffix: the name is cut, at a whole
// character, and nothing of the user's is lost.
TEST(InstallSwap, WhatCameIntoALongNamedFolderIsKeptUnderANameThatFits) {
  for (const std::string& name : {std::string(240, 'p'), [] {
         std::string cjk;
         for (int i = 0; i < 79; ++i) cjk += "\u6642";  // 3 bytes each
         return cjk;
       }()}) {
    TempDir dir;
    const fs::path opt = dir.path() / "opt";
    const fs::path root = opt / name;
    install_with_users_file_and_next(root);
    const SwapOutcome swapped = swap_install_folder(root, opt / ".stage" / "new", opt / ".stage" / "old");
    ASSERT_EQ(swapped.failure, std::nullopt);
    ASSERT_TRUE(swapped.kept);
    const std::string kept_name = swapped.kept->filename().string();
    EXPECT_LE(kept_name.size(), 255u);
    EXPECT_TRUE(name.starts_with(kept_name.substr(0, kept_name.rfind(".kept-")))) << kept_name;
    EXPECT_EQ(read_text(*swapped.kept / "share" / "notes.txt"), "mine");
    EXPECT_EQ(kept_folders_beside(root), std::vector<fs::path>{*swapped.kept});
  }
}

// Every name the swap may try within the next seconds is taken beside `root`.
void take_every_kept_name(const fs::path& root) {
  const std::time_t now = std::time(nullptr);
  for (std::time_t second = now; second < now + 4; ++second) {
    std::tm local{};
    ::localtime_r(&second, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int attempt = 0; attempt < 100; ++attempt) fs::create_directory(kept_folder_name(root, stamp, attempt, 255));
  }
}

// Every entry under `root`, relative to it.
std::set<std::string> entries_of(const fs::path& root) {
  std::set<std::string> entries;
  for (const auto& item : fs::recursive_directory_iterator(root)) entries.insert(item.path().lexically_relative(root).string());
  return entries;
}

// Where no kept folder can be made, the replacement is undone: what came into the old folder is
// never left where the staging folder's removal would take it, nor what was written into the new
// folder while it was in place; of the new folder, only Pendro's listed files go.
TEST(InstallSwap, WhatCannotBeKeptAsideUndoesTheReplacement) {
  for (const bool written_meanwhile : {true, false}) {
    TempDir dir;
    const fs::path opt = dir.path() / "opt";
    const fs::path root = opt / "pendro";
    install_with_users_file_and_next(root);
    take_every_kept_name(root);
    const auto before = snapshot(root);
    const SwapOutcome swapped = swap_install_folder(root, opt / ".stage" / "new", opt / ".stage" / "old",
                                                    {.swapped_in = [&] {
                                                      if (written_meanwhile) write_text(root / "share" / "drafts" / "plan.txt", "mine");
                                                    }});
    ASSERT_TRUE(swapped.failure);
    EXPECT_EQ(swapped.failure->code, "update_set_aside_failed");
    EXPECT_EQ(snapshot(root), before) << "the old folder, the user's file in it, is in place again";
    if (!written_meanwhile) {
      EXPECT_EQ(swapped.kept, std::nullopt);
      EXPECT_FALSE(fs::exists(opt / ".stage" / "new")) << "nothing but Pendro's files was in it";
      continue;
    }
    ASSERT_EQ(swapped.kept, opt / ".stage" / "new") << "no name beside is free: it stays where it lies";
    EXPECT_EQ(entries_of(*swapped.kept), (std::set<std::string>{"share", "share/drafts", "share/drafts/plan.txt"}));
    EXPECT_EQ(read_text(*swapped.kept / "share" / "drafts" / "plan.txt"), "mine");
  }
}

// Neither set aside nor put back: the old folder stays where the swap left it, bare of Pendro's
// files, and the outcome tells where.
TEST(InstallSwap, AnOldFolderThatCannotBePutBackIsToldOf) {
  TempDir dir;
  const fs::path opt = dir.path() / "opt";
  const fs::path root = opt / "pendro";
  install_with_users_file_and_next(root);
  take_every_kept_name(root);
  // The install folder's place empty when the old folder would go back: the putting back fails.
  const SwapOutcome swapped = swap_install_folder(root, opt / ".stage" / "new", opt / ".stage" / "old",
                                                  {.swapped_in = [&] { fs::rename(root, opt / "moved"); }});
  ASSERT_TRUE(swapped.kept);
  EXPECT_TRUE(swapped.kept->string().starts_with((opt / ".stage").string() + "/")) << *swapped.kept;
  EXPECT_EQ(entries_of(*swapped.kept), (std::set<std::string>{"share", "share/notes.txt"}));
  EXPECT_EQ(read_text(*swapped.kept / "share" / "notes.txt"), "mine");
}

// A file system without an atomic exchange: the swap goes through two renames, each checked. The
// hooks refuse the exchange and fail the renames to the install folder's place whose turns are in
// `failing` (1: the first one made).
SwapHooks without_exchange(const fs::path& root, std::set<int> failing) {
  auto turn = std::make_shared<int>(0);
  return {.exchange = [](const fs::path&, const fs::path&) { return EINVAL; },
          .rename = [root, failing, turn](const fs::path& from, const fs::path& to) {
            if (to == root && failing.contains(++*turn)) return EIO;
            return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
          }};
}

TEST(InstallSwap, WithoutAnExchangeEachRenameIsCheckedAndAFolderNotPutBackIsToldOf) {
  struct Case {
    const char* what;
    std::set<int> failing;
    const char* code;  // none: replaced
  };
  const Case cases[] = {
      {"both renames work", {}, nullptr},
      {"the new tree cannot take the place, the old one goes back", {1}, "update_swap_failed"},
      {"the new tree cannot take the place, nor the old one go back", {1, 2}, "update_swap_stranded"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path opt = dir.path() / "opt";
    const fs::path root = opt / "pendro";
    make_install_tree(root, "1.1.1");
    write_text(root / "bin" / "pendro", "#!/bin/sh\necho companion\n", 0755);
    make_install_tree(opt / ".stage" / "new", "1.1.2");
    const auto old_install = snapshot(root);
    const SwapOutcome swapped =
        swap_install_folder(root, opt / ".stage" / "new", opt / ".stage" / "old", without_exchange(root, c.failing));
    EXPECT_EQ(swapped.kept, std::nullopt) << c.what;
    if (!c.code) {
      EXPECT_EQ(swapped.failure, std::nullopt) << c.what;
      EXPECT_EQ(read_text(root / "bin" / "pendro-desktop"), "#!/bin/sh\necho 1.1.2\n") << c.what;
      EXPECT_TRUE(fs::is_empty(opt / ".stage")) << c.what;
      continue;
    }
    ASSERT_TRUE(swapped.failure) << c.what;
    EXPECT_EQ(swapped.failure->code, c.code) << c.what;
    const std::string& message = swapped.failure->message;
    if (swapped.failure->code == "update_swap_failed") {
      EXPECT_TRUE(message.ends_with(": la version installée reste en place.")) << message;
      EXPECT_EQ(snapshot(root), old_install) << c.what;
      EXPECT_EQ(swapped.stranded, std::nullopt);
      EXPECT_TRUE(entries_of(opt / ".stage").empty()) << "the new tree went by its list, the companion's twin too";
      continue;
    }
    // The old folder lies, whole, where the swap left it; nothing stands at the install folder's
    // place, and the failure says so, never that the installed version stays.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root))) << c.what;
    EXPECT_EQ(swapped.stranded, opt / ".stage" / "old");
    EXPECT_EQ(snapshot(opt / ".stage" / "old"), old_install);
    EXPECT_EQ(message.find("reste en place"), std::string::npos) << message;
    EXPECT_EQ(message, "Le remplacement de Pendro a échoué (Input/output error) et l'ancien dossier de Pendro n'a pas pu "
                       "être remis à sa place : il se trouve maintenant dans " + (opt / ".stage" / "old").string() +
                       ", et " + root.string() + " n'existe plus. Remettez-le à sa place avant de quitter Pendro, sans "
                       "quoi il ne pourra plus démarrer.");
    const auto json = update_failure_json(*swapped.failure);
    EXPECT_EQ(json["detail"], (opt / ".stage" / "old").string());
    EXPECT_EQ(json["install_folder"], root.string());
    EXPECT_EQ(json["place"], "empty");
    EXPECT_FALSE(json.contains("folder")) << "the page would read it as a refusal";
  }
}

// A swap undone without an exchange, whose old folder cannot go back: both folders stay whole where
// they lie, and the outcome says where the old one is and that something else stands at its place.
TEST(InstallSwap, AnUndoThatCannotPutTheOldFolderBackIsToldOfAndTakesNothing) {
  TempDir dir;
  const fs::path opt = dir.path() / "opt";
  const fs::path root = opt / "pendro";
  install_with_users_file_and_next(root);
  take_every_kept_name(root);
  const auto old_install = snapshot(root);
  SwapHooks hooks = without_exchange(root, {2, 3});
  hooks.swapped_in = [&] { write_text(root / "share" / "drafts" / "plan.txt", "mine"); };
  // Something else comes to the install folder's place once the new folder left it.
  auto rename = hooks.rename;
  hooks.rename = [&, rename](const fs::path& from, const fs::path& to) {
    const int error = rename(from, to);
    if (from == root && to == opt / ".stage" / "new" && error == 0) fs::create_directories(root / "theirs");
    return error;
  };
  const SwapOutcome swapped = swap_install_folder(root, opt / ".stage" / "new", opt / ".stage" / "old", hooks);
  ASSERT_TRUE(swapped.failure);
  EXPECT_EQ(swapped.failure->code, "update_swap_stranded");
  EXPECT_EQ(swapped.failure->place, "taken");
  EXPECT_NE(swapped.failure->message.find("il se trouve maintenant dans " + (opt / ".stage" / "old").string() +
                                          ", et autre chose occupe " + root.string() + "."),
            std::string::npos)
      << swapped.failure->message;
  EXPECT_EQ(swapped.stranded, opt / ".stage" / "old");
  EXPECT_EQ(snapshot(opt / ".stage" / "old"), old_install);
  EXPECT_EQ(read_text(opt / ".stage" / "new" / "bin" / "pendro-desktop"), "#!/bin/sh\necho 1.1.2\n");
  EXPECT_EQ(read_text(opt / ".stage" / "new" / "share" / "drafts" / "plan.txt"), "mine");
}

// Removal by the list follows no link in any part of a path: a listed folder swapped for a link to
// a folder outside the tree, holding files with Pendro's names, leads the removal nowhere.
TEST(InstallTree, RemovalByTheListFollowsNoLinkOnTheWay) {
  struct Case {
    const char* what;
    const char* linked;  // the listed folder swapped for a link to a copy of it outside the tree
  };
  const Case cases[] = {{"a folder near the top", "share"},
                        {"a folder deep down", "share/licenses/pendro"},
                        {"the list's own folder", "share/pendro"},
                        {"the program's folder", "bin"}};
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path root = dir.path() / "opt" / "pendro";
    make_install_tree(root, "1.1.1");
    const fs::path outside = dir.path() / "theirs";
    fs::create_directories(outside.parent_path());
    fs::rename(root / c.linked, outside);
    fs::create_directory_symlink(outside, root / c.linked);
    const auto theirs = snapshot(outside);
    ASSERT_FALSE(theirs.empty());
    EXPECT_FALSE(remove_install_tree(root, true)) << c.what;
    EXPECT_EQ(snapshot(outside), theirs) << c.what;
    EXPECT_TRUE(fs::is_symlink(root / c.linked)) << c.what;
  }
}

// Only this folder's kept folders, named as its updates and install.sh name them, in the order
// they were made.
TEST(InstallSwap, KeptFoldersBesideAreThisFoldersOnlyInTheirOrder) {
  TempDir dir;
  const fs::path opt = dir.path() / "opt";
  for (const char* name : {"pendro.kept-20261216-101112-10", "pendro.kept-20261216-101112-2",
                           "pendro.kept-20261216-101112", "pendro.kept-20261215-235959",
                           "pendro-beta.kept-20261216-101112", "p.kept-20261216-101112",
                           "pendro\n.kept-20261216-101113", "pendro.kept-20261216-101114\n",
                           "pendro.kept-20261216-101115-0"}) {
    fs::create_directories(opt / name);
  }
  write_text(opt / "pendro.kept-20261216-101116", "a file, not a folder");
  EXPECT_EQ(kept_folders_beside(opt / "pendro"),
            (std::vector<fs::path>{opt / "pendro.kept-20261215-235959", opt / "pendro.kept-20261216-101112",
                                   opt / "pendro.kept-20261216-101112-2", opt / "pendro.kept-20261216-101112-10"}));
  EXPECT_EQ(kept_folders_beside(opt / "pendro-beta"), std::vector<fs::path>{opt / "pendro-beta.kept-20261216-101112"});
  // A folder's name may hold a line break: its own kept folders hold it too, and only they.
  fs::create_directories(opt / "pen\ndro.kept-20261216-101112");
  EXPECT_EQ(kept_folders_beside(opt / "pen\ndro"), std::vector<fs::path>{opt / "pen\ndro.kept-20261216-101112"});
}

TEST(InstallSwap, KeptFolderNamesAreCutAtAWholeCharacter) {
  const fs::path parent = "/opt";
  struct Case {
    std::string folder;
    int attempt;
    std::size_t name_max;
    std::string expected;
  };
  const Case cases[] = {
      {"pendro", 0, 255, "pendro.kept-20261216-010203"},
      {"pendro", 2, 255, "pendro.kept-20261216-010203-2"},
      {"abcdef", 0, 24, "abc.kept-20261216-010203"},
      {"\u00e9\u00e9\u00e9", 0, 24, "\u00e9.kept-20261216-010203"},  // 2 bytes each: never half of one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kept_folder_name(parent / c.folder, "20261216-010203", c.attempt, c.name_max), parent / c.expected)
        << c.folder;
  }
}

TEST(UpdateStaging, WhatACrashLeftGoesAndWhatIsInUseStays) {
  TempDir dir;
  const fs::path opt = dir.path() / "opt";
  fs::create_directories(opt / "pendro");
  auto staging_named = [&](const char* name, bool with_lock) {
    fs::create_directories(opt / name);
    write_text(opt / name / "bundle.tar.gz", "partial download");
    if (with_lock) write_text(opt / name / ".lock", "");
    return opt / name;
  };
  const fs::path crashed = staging_named(".pendro-update-AbC123", true);
  const fs::path old_without_lock = staging_named(".pendro-update-Old000", false);
  fs::last_write_time(old_without_lock, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  const fs::path being_made = staging_named(".pendro-update-New000", false);
  const fs::path not_ours = staging_named(".pendro-update-longer-name", true);
  fs::create_directories(dir.path() / "elsewhere");
  fs::create_directory_symlink(dir.path() / "elsewhere", opt / ".pendro-update-Link00");

  std::optional<UpdateStaging> in_use(std::in_place, opt / "pendro");
  const fs::path used = in_use->path();
  ASSERT_FALSE(used.empty());
  write_text(used / "bundle.tar.gz", "downloading");

  remove_stale_update_staging(opt / "pendro");
  EXPECT_FALSE(fs::exists(crashed));
  EXPECT_FALSE(fs::exists(old_without_lock));
  EXPECT_TRUE(fs::exists(being_made / "bundle.tar.gz"));
  EXPECT_TRUE(fs::exists(not_ours / "bundle.tar.gz"));
  EXPECT_TRUE(fs::exists(used / "bundle.tar.gz"));
  EXPECT_TRUE(fs::is_symlink(opt / ".pendro-update-Link00"));
  EXPECT_TRUE(fs::exists(dir.path() / "elsewhere"));
  EXPECT_TRUE(fs::exists(opt / "pendro"));

  // Ended, the staging folder is gone with what it held; one that cannot be made is empty.
  in_use.reset();
  EXPECT_FALSE(fs::exists(used));
  EXPECT_TRUE(UpdateStaging(opt / "missing-parent" / "pendro").path().empty());
}

// Marked before the swap may put anything in it, a staging folder is never removed by a later
// cleanup, crashed or kept, and is told of once no update holds it.
TEST(UpdateStaging, AMarkedFolderIsNeverRemovedAndToldOfOnceFree) {
  TempDir dir;
  const fs::path opt = dir.path() / "opt";
  fs::create_directories(opt / "pendro");
  // A crash during the swap: the old tree, a file of the user's in it, and the unpacked one.
  const fs::path crashed = opt / ".pendro-update-Swap00";
  make_install_tree(crashed / "old", "1.1.1");
  write_text(crashed / "old" / "share" / "notes.txt", "mine");
  make_install_tree(crashed / "tree" / "pendro-1.1.2", "1.1.2");
  write_text(crashed / ".lock", "");
  write_text(crashed / "KEPT", "");
  const fs::path only_pendros = opt / ".pendro-update-Swap01";
  make_install_tree(only_pendros / "old", "1.1.1");
  write_text(only_pendros / ".lock", "");
  write_text(only_pendros / "KEPT", "");

  std::optional<UpdateStaging> running(std::in_place, opt / "pendro");
  const fs::path held = running->path();
  ASSERT_EQ(running->mark_kept(), 0);
  write_text(held / "tree" / "share" / "drafts" / "plan.txt", "mine");
  remove_stale_update_staging(opt / "pendro");
  EXPECT_EQ(entries_of(crashed), (std::set<std::string>{".lock", "KEPT", "old", "old/share", "old/share/notes.txt"}));
  EXPECT_FALSE(fs::exists(only_pendros)) << "nothing but Pendro's files was in it";
  EXPECT_EQ(kept_update_staging(opt / "pendro"), std::vector<fs::path>{crashed}) << "the running update's is not kept yet";

  running->keep();
  running.reset();
  remove_stale_update_staging(opt / "pendro");
  EXPECT_EQ(read_text(held / "tree" / "share" / "drafts" / "plan.txt"), "mine");
  auto kept = kept_update_staging(opt / "pendro");
  std::ranges::sort(kept);
  std::vector<fs::path> expected{crashed, held};
  std::ranges::sort(expected);
  EXPECT_EQ(kept, expected);
}

// A marked staging folder names its install folder: a sibling install (`pendro-beta` beside
// `pendro`) neither lists nor tidies it; and once marked, not even its own update's end removes it
// whole: only Pendro's listed files go, and the folder once nothing else is left.
TEST(UpdateStaging, AMarkedFolderIsItsInstallsAloneAndNeverRemovedWhole) {
  TempDir dir;
  const fs::path opt = dir.path() / "opt";
  const fs::path pendro = opt / "pendro";
  const fs::path beta = opt / "pendro-beta";
  make_install_tree(pendro, "1.1.1");
  make_install_tree(beta, "1.1.1");

  fs::path with_users_file, only_pendros;
  {
    UpdateStaging staging(pendro);
    ASSERT_EQ(staging.mark_kept(), 0);
    EXPECT_EQ(read_text(staging.path() / "KEPT"), pendro.string());
    make_install_tree(staging.path() / "tree", "1.1.2");
    write_text(staging.path() / "tree" / "share" / "drafts" / "plan.txt", "mine");
    with_users_file = staging.path();
  }
  {
    UpdateStaging staging(pendro);
    ASSERT_EQ(staging.mark_kept(), 0);
    make_install_tree(staging.path() / "old", "1.1.1");
    only_pendros = staging.path();
  }
  EXPECT_EQ(entries_of(with_users_file),
            (std::set<std::string>{".lock", "KEPT", "tree", "tree/share", "tree/share/drafts", "tree/share/drafts/plan.txt"}));
  EXPECT_FALSE(fs::exists(only_pendros)) << "nothing but Pendro's files was in it";

  // A crash during pendro's swap: its old install folder, whole, in a staging folder that names it.
  const fs::path crashed = opt / ".pendro-update-Swap00";
  make_install_tree(crashed / "old", "1.0.0");
  write_text(crashed / ".lock", "");
  write_text(crashed / "KEPT", pendro.string());
  const auto before = snapshot(crashed);
  remove_stale_update_staging(beta);
  EXPECT_EQ(snapshot(crashed), before) << "pendro-beta's first check leaves pendro's alone";
  EXPECT_TRUE(kept_update_staging(beta).empty());
  std::vector<fs::path> both{crashed, with_users_file};
  std::ranges::sort(both);
  EXPECT_EQ(kept_update_staging(pendro), both);
  remove_stale_update_staging(pendro);
  EXPECT_FALSE(fs::exists(crashed)) << "pendro's own check takes Pendro's files, then the empty folder";
  EXPECT_EQ(kept_update_staging(pendro), std::vector<fs::path>{with_users_file});
}

// Once the old folder is back at its place, a stranded swap's staging folder holds nothing of
// anyone's but the companion the update carried into its new tree, the install folder's own twin:
// it goes with the rest, whether the tree still holds its list or an earlier start already took
// it. A companion at that place that is not the install folder's is the user's, and stays.
TEST(UpdateStaging, TheCompanionAnUpdateCarriedIsItsOwnToTidy) {
  TempDir dir;
  const fs::path opt = dir.path() / "opt";
  const fs::path pendro = opt / "pendro";
  make_install_tree(pendro, "1.1.1");
  fs::create_symlink("/usr/local/lib/pendro-cli/pendro", pendro / "bin" / "pendro");
  auto stranded = [&](const char* name, bool listed, const std::function<void(const fs::path&)>& companion) {
    const fs::path staging = opt / name;
    const fs::path tree = staging / "tree" / "pendro-1.1.2";
    make_install_tree(tree, "1.1.2");
    if (!listed) remove_install_tree(tree);
    fs::create_directories(tree / "bin");
    companion(tree / "bin" / "pendro");
    write_text(staging / ".lock", "");
    write_text(staging / "KEPT", pendro.string());
    return staging;
  };
  auto carried = [&](const fs::path& at) { ASSERT_EQ(::link((pendro / "bin" / "pendro").c_str(), at.c_str()), 0); };
  auto same_link = [](const fs::path& at) { fs::create_symlink("/usr/local/lib/pendro-cli/pendro", at); };
  auto users_own = [](const fs::path& at) { fs::create_symlink("/home/ana/bin/pendro-next", at); };
  const fs::path listed = stranded(".pendro-update-Lst000", true, carried);
  const fs::path list_taken = stranded(".pendro-update-Tkn000", false, carried);
  const fs::path copied = stranded(".pendro-update-Cpy000", false, same_link);
  const fs::path theirs = stranded(".pendro-update-Usr000", true, users_own);

  EXPECT_EQ(kept_update_staging(pendro).size(), 4u);
  remove_stale_update_staging(pendro);
  EXPECT_FALSE(fs::exists(listed));
  EXPECT_FALSE(fs::exists(list_taken));
  EXPECT_FALSE(fs::exists(copied));
  EXPECT_EQ(entries_of(theirs), (std::set<std::string>{".lock", "KEPT", "tree", "tree/pendro-1.1.2", "tree/pendro-1.1.2/bin",
                                                       "tree/pendro-1.1.2/bin/pendro"}));
  EXPECT_EQ(fs::read_symlink(theirs / "tree" / "pendro-1.1.2" / "bin" / "pendro"), "/home/ana/bin/pendro-next");
  EXPECT_EQ(kept_update_staging(pendro), std::vector<fs::path>{theirs});
  EXPECT_EQ(fs::read_symlink(pendro / "bin" / "pendro"), "/usr/local/lib/pendro-cli/pendro");
}

TEST(InstallLocation, AnInstallFolderIsFoundAndASystemOneIsNotReplaced) {
  TempDir dir;
  fs::path root = dir.path() / "opt" / "pendro";
  make_install_tree(root, "1.1.1");
  EXPECT_EQ(install_folder_of(root / "bin" / "pendro-desktop"), fs::canonical(root));
  EXPECT_EQ(install_folder_refusal(fs::canonical(root), {}), std::nullopt);
  // A build folder's program, or a copy without the install tree around it.
  write_text(dir.path() / "build" / "bin" / "pendro-desktop", "", 0755);
  EXPECT_EQ(install_folder_of(dir.path() / "build" / "bin" / "pendro-desktop"), std::nullopt);
  EXPECT_EQ(install_folder_of(root / "share" / "metainfo" / "x"), std::nullopt);
  for (const char* system : {"/usr", "/usr/local", "/opt"}) {
    const auto refusal = install_folder_refusal(system, {});
    ASSERT_TRUE(refusal) << system;
    EXPECT_EQ(install_refusal_code(*refusal), std::string("update_read_only"));
    EXPECT_EQ(install_refusal_text(*refusal), "Pendro est installé dans " + std::string(system) +
                                                  ", un dossier que vous ne pouvez pas modifier : c'est le "
                                                  "gestionnaire de paquets du système qui le met à jour.");
  }
  // The install folder counts as an installed copy for the integrations when it is not temporary.
  EXPECT_TRUE(runs_from_installed_copy(root / "bin" / "pendro-desktop", {}));
}

// An install tree inside an update's staging folder (its "old" folder, its unpacked tree, or the one
// folder that tree holds) is a copy away from its install folder, never an install folder itself.
TEST(InstallLocation, ACopyInAStagingFolderIsNoInstallFolder) {
  TempDir dir;
  const fs::path opt = dir.path() / "opt";
  const fs::path staging = opt / ".pendro-update-Q1w2E3";
  write_text(staging / "KEPT", (opt / "it's pendro").string());
  for (const fs::path& copy : {staging / "old", staging / "tree", staging / "tree" / "pendro-1.1.2"}) {
    SCOPED_TRACE(copy);
    fs::remove_all(staging / "old");
    fs::remove_all(staging / "tree");
    make_install_tree(copy, "1.1.1");
    const fs::path exe = copy / "bin" / "pendro-desktop";
    EXPECT_EQ(install_folder_of(exe), std::nullopt);
    auto staged = staged_copy_of(exe);
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->copy, fs::canonical(copy));
    EXPECT_EQ(staged->staging, fs::canonical(staging));
    EXPECT_EQ(staged->install_folder, opt / "it's pendro");
    auto refusal = install_refusal_for(exe);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(install_refusal_code(*refusal), std::string("update_in_staging"));
    EXPECT_EQ(refusal->place, "empty");
    // A name with a quote is still one word for the shell.
    EXPECT_TRUE(install_refusal_text(*refusal).ends_with(
        "Remettez-la à sa place : mv -T '" + fs::canonical(copy).string() + "' '" + opt.string() + "/it'\\''s pendro'"))
        << install_refusal_text(*refusal);
  }
  // A folder only named like a staging folder's, two levels up or more, is no staging folder's copy.
  make_install_tree(staging / "a" / "b" / "pendro", "1.1.1");
  EXPECT_TRUE(install_folder_of(staging / "a" / "b" / "pendro" / "bin" / "pendro-desktop"));
  EXPECT_EQ(staged_copy_of(staging / "a" / "b" / "pendro" / "bin" / "pendro-desktop"), std::nullopt);
}

// The whole folder goes at an update: only one that holds Pendro's listed files and nothing else.
// Every item that is not is counted; only a single file or link may be the user's stray to move
// out, and even then the reinstall is named: it may be another program's.
TEST(InstallLocation, OnlyAFolderThatIsPendrosAloneIsReplaced) {
  enum Way { none, move_or_reinstall, reinstall };
  struct Case {
    const char* what;
    std::function<void(const fs::path& root)> change;
    std::string reason;  // what the refusal names in its parentheses
    Way way;
    std::size_t count = 1;
  };
  const fs::path list = "share/pendro/installed-files";
  const Case cases[] = {
      {"Pendro's tree alone", [](const fs::path&) {}, "", none},
      {"a listed file gone", [](const fs::path& r) { fs::remove(r / "share/licenses/pendro/README"); }, "", none},
      {"a user's file", [](const fs::path& r) { write_text(r / "notes.txt", "mine"); },
       "« notes.txt » n'appartient pas à Pendro", move_or_reinstall},
      {"another program's command", [](const fs::path& r) { write_text(r / "bin" / "other-tool", "", 0755); },
       "« bin/other-tool » n'appartient pas à Pendro", move_or_reinstall},
      {"another program's folder", [](const fs::path& r) { write_text(r / "share" / "other-app" / "data", "theirs"); },
       "« share/other-app » n'appartient pas à Pendro", reinstall},
      {"two files that are not Pendro's",
       [](const fs::path& r) {
         write_text(r / "notes.txt", "mine");
         write_text(r / "bin" / "other-tool", "", 0755);
       },
       "« bin/other-tool » et un autre élément n'appartiennent pas à Pendro", reinstall, 2},
      // `cmake --install` of another program into the same prefix: its list is there all the same.
      {"another program installed beside Pendro",
       [](const fs::path& r) {
         write_text(r / "bin" / "other-prog", "", 0755);
         write_text(r / "lib" / "other" / "libother.so", "");
         write_text(r / "lib" / "other" / "plugins" / "a.so", "");
         write_text(r / "share" / "other-app" / "data", "theirs");
       },
       "« bin/other-prog » et 2 autres éléments n'appartiennent pas à Pendro", reinstall, 3},
      {"the companion program beside Pendro", [](const fs::path& r) { write_text(r / "bin" / "pendro", "", 0755); }, "",
       none},
      {"the companion as a link leading nowhere",
       [](const fs::path& r) { fs::create_symlink("/nowhere/pendro", r / "bin" / "pendro"); }, "", none},
      {"a folder at the companion's place", [](const fs::path& r) { fs::create_directories(r / "bin" / "pendro"); },
       "« bin/pendro » n'appartient pas à Pendro", reinstall},
      {"a link in place of a listed file",
       [](const fs::path& r) {
         fs::remove(r / "share/licenses/pendro/README");
         fs::create_symlink("/etc/hostname", r / "share/licenses/pendro/README");
       },
       "« share/licenses/pendro/README » est un lien", move_or_reinstall},
      {"a link to a folder", [](const fs::path& r) { fs::create_directory_symlink(r.parent_path(), r / "share" / "up"); },
       "« share/up » est un lien", move_or_reinstall},
      {"no list", [list](const fs::path& r) { fs::remove(r / list); },
       "la liste des fichiers de Pendro, share/pendro/installed-files, manque", reinstall},
      {"a list that is a link",
       [list](const fs::path& r) {
         fs::rename(r / list, r.parent_path() / "list");
         fs::create_symlink(r.parent_path() / "list", r / list);
       },
       "la liste des fichiers de Pendro, share/pendro/installed-files, manque", reinstall},
      {"a list reached through a linked folder",
       [](const fs::path& r) {
         fs::rename(r / "share" / "pendro", r.parent_path() / "pendro-list");
         fs::create_directory_symlink(r.parent_path() / "pendro-list", r / "share" / "pendro");
       },
       "la liste des fichiers de Pendro, share/pendro/installed-files, manque", reinstall},
      {"a list naming ../",
       [list](const fs::path& r) { write_text(r / list, read_text(r / list) + "../pendro-data/time.db\n"); },
       "la liste des fichiers de Pendro nomme un chemin refusé : « ../pendro-data/time.db »", reinstall},
      {"a list naming an absolute path", [list](const fs::path& r) { write_text(r / list, "/home/ada/notes.txt\n"); },
       "la liste des fichiers de Pendro nomme un chemin refusé : « /home/ada/notes.txt »", reinstall},
      {"a list naming a folder's inside by ./",
       [list](const fs::path& r) { write_text(r / list, read_text(r / list) + "share/./x\n"); },
       "la liste des fichiers de Pendro nomme un chemin refusé : « share/./x »", reinstall},
  };
  const std::string reinstall_tail =
      "Pendro, réinstallez-le depuis son dossier source avec bash scripts/install.sh --prefix DOSSIER, DOSSIER étant un "
      "dossier nouveau ou vide dont le chemin ne contient pas « % », puis relancez-le depuis le menu des applications : il "
      "pourra alors se mettre à jour.";
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path root = dir.path() / "opt" / "pendro";
    make_install_tree(root, "1.1.1");
    c.change(root);
    const auto refusal = install_folder_refusal(fs::canonical(root), {});
    if (c.way == none) {
      EXPECT_EQ(refusal, std::nullopt) << c.what;
      continue;
    }
    ASSERT_TRUE(refusal) << c.what;
    EXPECT_EQ(install_refusal_code(*refusal), std::string("update_folder_not_own")) << c.what;
    const std::string text = install_refusal_text(*refusal);
    EXPECT_TRUE(text.starts_with("Pendro ne peut pas se mettre à jour lui-même : son dossier d'installation, " +
                                 fs::canonical(root).string() + ", ne lui appartient pas en entier (" + c.reason +
                                 "). Rien n'a été modifié. "))
        << c.what << ": " << text;
    const std::string way_out = c.way == reinstall
                                    ? "Quittez " + reinstall_tail
                                    : "Si « " + refusal->foreign.path + " » est à vous, déplacez-le hors de ce dossier, "
                                      "puis vérifiez à nouveau ; si un autre programme l'a mis là, laissez-le, "
                                      "quittez " + reinstall_tail;
    EXPECT_TRUE(text.ends_with(way_out)) << c.what << ": " << text;
    const auto json = update_failure_json(update_refusal(*refusal));
    EXPECT_EQ(json["movable"], c.way == move_or_reinstall) << c.what;
    EXPECT_EQ(json["count"], c.count) << c.what;
  }
}

TEST(InstallLocation, AFolderThatIsOrHoldsTheUsersFoldersIsNotReplaced) {
  TempDir dir;
  const fs::path root = fs::weakly_canonical(dir.path() / "home" / "ada" / ".local");
  make_install_tree(root, "1.1.1");
  const fs::path beside = dir.path() / "home" / "ada" / "Documents";
  fs::create_directories(beside);
  EXPECT_EQ(install_folder_refusal(root, {beside, root.parent_path() / ".config"}), std::nullopt);
  // The folder itself, one inside it (even before it exists: the database's), or the home above.
  for (const fs::path& held : {root, root / "share", root / "share" / "com.brovi.pendro", root / "state" / ".." / "share"}) {
    const auto refusal = install_folder_refusal(root, {beside, held});
    ASSERT_TRUE(refusal) << held;
    EXPECT_EQ(refusal->foreign, (ForeignItem{ForeignItem::Kind::user_folder, held.lexically_normal().string()}));
    EXPECT_NE(install_refusal_text(*refusal).find("(il contient " + held.lexically_normal().string() +
                                                  ", où sont vos fichiers ou vos données)"),
              std::string::npos);
    // A shared prefix is not Pendro's own: a folder of its own is the way out.
    EXPECT_TRUE(install_refusal_text(*refusal).ends_with("Quittez Pendro, réinstallez-le depuis son dossier source avec bash "
                                                         "scripts/install.sh --prefix DOSSIER, DOSSIER étant un dossier "
                                                         "nouveau ou vide dont le chemin ne contient pas « % », puis "
                                                         "relancez-le depuis le menu des applications : il pourra alors se "
                                                         "mettre à jour."));
    EXPECT_EQ(update_failure_json(update_refusal(*refusal))["movable"], false);
  }
  // As a real home: the folders Pendro reads from the environment.
  const fs::path home = root.parent_path();
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_STATE_HOME");
  ::unsetenv("PENDRO_DB");
  const auto folders = user_folders();
  EXPECT_EQ(folders, (std::vector<fs::path>{home, home / ".local/share", home / ".config", home / ".local/state",
                                            home / ".local/share/com.brovi.pendro"}));
  EXPECT_TRUE(install_folder_refusal(root, folders));
  ::setenv("PENDRO_DB", (dir.path() / "db" / "time.db").c_str(), 1);
  EXPECT_EQ(user_folders().back(), dir.path() / "db");
  ::unsetenv("PENDRO_DB");
}

}  // namespace
}  // namespace pendro::testing
