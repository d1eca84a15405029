// The updater against a loopback server holding a manifest and a bundle made by
// scripts/release.sh (which signs with Debian's minisign) with a key made here by minisign: what is
// offered, what installs, and that every failure leaves the install folder exactly as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

#include <nlohmann/json.hpp>

#include "services/minisign.h"
#include "services/update_transfer.h"
#include "services/updater.h"
#include "minisign_signer.h"
#include "test_db.h"
#include "update_fixture.h"

namespace pendro::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class UpdaterFeedTest : public ::testing::Test {
 protected:
  // One release for the whole suite: release.sh is a script, and a bundle takes a moment.
  static void SetUpTestSuite() {
    shared_ = new TempDir();
    const fs::path base = shared_->path();
    fs::create_directories(base / "keys");
    const std::string keygen = "minisign -G -W -p '" + (base / "keys" / "test.pub").string() + "' -s '" +
                               (base / "keys" / "test.key").string() + "' </dev/null >/dev/null 2>&1";
    if (std::system(keygen.c_str()) != 0) {
      write_text(base / "release.log", "minisign -G -W failed (scripts/install-deps.sh installs minisign)");
      return;
    }
    public_key_ = new std::string(base64_encode(read_text(base / "keys" / "test.pub")));
    make_install_tree(base / "next", "1.1.2");
    write_text(base / "notes.txt", "- Faster start\n- Fewer clicks\n");
    release_status_ = release(base / "keys" / "test.key", base / "out", "--notes '" + (base / "notes.txt").string() + "'");
  }
  // scripts/release.sh packing the suite's install tree; its exit status (its output in release.log).
  static int release(const fs::path& key, const fs::path& out, const std::string& more = "") {
    const fs::path base = shared_->path();
    std::string command = "bash '" PENDRO_SOURCE_DIR "/scripts/release.sh' --key '" + key.string() + "' --out '" +
                          out.string() + "' --tree '" + (base / "next").string() + "' " + more + " </dev/null > '" +
                          (base / "release.log").string() + "' 2>&1";
    return std::system(command.c_str());
  }
  static void TearDownTestSuite() {
    delete shared_;
    delete public_key_;
  }

  void SetUp() override {
    ASSERT_EQ(release_status_, 0) << read_text(shared_->path() / "release.log");
    out_ = shared_->path() / "out";
    manifest_ = json::parse(read_text(out_ / "latest.json"));
    bundle_name_ = manifest_["platforms"][update_platform()]["url"].get<std::string>();
    server_.set("/pendro/latest.json", {200, manifest_.dump()});
    server_.serve_file("/pendro/" + bundle_name_, out_ / bundle_name_);
    root_ = dir_.path() / "opt" / "pendro";
    make_install_tree(root_, "1.1.1");
    before_ = snapshot(dir_.path() / "opt");
  }

  UpdateConfig config(const std::string& current = "1.1.1") {
    UpdateConfig config;
    config.endpoints = {server_.url("/pendro/latest.json")};
    config.pubkey = *public_key_;
    config.current_version = current;
    config.platform = update_platform();
    config.connect_timeout_seconds = 5;
    config.manifest_timeout_seconds = 10;
    config.bundle_timeout_seconds = 20;
    config.stall_seconds = 10;
    return config;
  }

  // Checks, then installs what was offered; the messages sent to the page are kept.
  std::optional<UpdateFailure> check_and_install(UpdateConfig settings) {
    Updater updater(std::move(settings), *transfer_, root_ / "bin" / "pendro-desktop");
    auto checked = updater.check();
    if (auto* failure = std::get_if<UpdateFailure>(&checked)) return *failure;
    auto offer = std::get<std::optional<UpdateOffer>>(checked);
    if (!offer) return update_failure("test", "nothing offered");
    return updater.download_and_install(offer->handle, [this](const json& m) { messages_.push_back(m); }).failure;
  }
  static std::optional<std::string> failure_of(const InstallResult& result) {
    if (!result.failure) return std::nullopt;
    return result.failure->message;
  }

  // The failure leaves everything beside and inside the install folder as it was.
  void expect_unchanged() { EXPECT_EQ(snapshot(dir_.path() / "opt"), before_); }

  static TempDir* shared_;
  static std::string* public_key_;
  static int release_status_;
  TempDir dir_;
  LoopbackServer server_;
  std::unique_ptr<UpdateTransfer> transfer_ = curl_update_transfer();
  fs::path out_, root_;
  json manifest_;
  std::string bundle_name_;
  std::map<std::string, std::string> before_;
  std::vector<json> messages_;
};

TempDir* UpdaterFeedTest::shared_ = nullptr;
std::string* UpdaterFeedTest::public_key_ = nullptr;
int UpdaterFeedTest::release_status_ = -1;

TEST_F(UpdaterFeedTest, ReleaseScriptWritesTheManifestBesideTheBundle) {
  EXPECT_EQ(manifest_["version"], "1.1.2");
  EXPECT_EQ(manifest_["notes"], "- Faster start\n- Fewer clicks");
  EXPECT_TRUE(manifest_["pub_date"].get<std::string>().ends_with("Z"));
  EXPECT_EQ(bundle_name_, "pendro-1.1.2-" + update_platform() + ".tar.gz");
  auto signature = base64_decode(manifest_["platforms"][update_platform()]["signature"].get<std::string>());
  ASSERT_TRUE(signature);
  EXPECT_EQ(*signature, read_text(out_ / (bundle_name_ + ".minisig")));
  // minisign's prehashed form, its trusted comment naming the bundle.
  const std::size_t second = signature->find('\n') + 1;
  EXPECT_EQ(base64_decode(signature->substr(second, signature->find('\n', second) - second))->substr(0, 2), "ED");
  EXPECT_NE(signature->find("\ntrusted comment: timestamp:"), std::string::npos);
  EXPECT_NE(signature->find("\tfile:" + bundle_name_ + "\thashed\n"), std::string::npos);
  EXPECT_EQ(verify_file_signature(out_ / bundle_name_, *signature, *parse_public_key_setting(*public_key_)),
            SignatureCheck::valid);
}

// A key in the form the project's own key tool wrote (no password, its checksum filled in, where
// minisign writes zeros) still signs releases.
TEST_F(UpdaterFeedTest, KeysWithTheirChecksumFilledInStillSign) {
  const fs::path base = shared_->path();
  auto pair = generate_minisign_key_pair();
  write_text(base / "keys" / "filled.key", pair.secret_file, 0600);
  ASSERT_EQ(release(base / "keys" / "filled.key", base / "filled"), 0) << read_text(base / "release.log");
  const fs::path bundle = base / "filled" / bundle_name_;
  EXPECT_EQ(verify_file_signature(bundle, read_text(bundle.string() + ".minisig"), *parse_public_key_file(pair.public_file)),
            SignatureCheck::valid);
}

TEST_F(UpdaterFeedTest, ANewerVersionIsOfferedAndTheSameOneIsNot) {
  Updater older(config("1.1.1"), *transfer_, root_ / "bin" / "pendro-desktop");
  auto checked = older.check();
  ASSERT_TRUE(std::holds_alternative<std::optional<UpdateOffer>>(checked)) << std::get<UpdateFailure>(checked).message;
  auto offer = std::get<std::optional<UpdateOffer>>(checked);
  ASSERT_TRUE(offer);
  json page = update_offer_json(*offer);
  EXPECT_EQ(page["version"], "1.1.2");
  EXPECT_EQ(page["date"], manifest_["pub_date"]);
  EXPECT_EQ(page["body"], "- Faster start\n- Fewer clicks");
  EXPECT_TRUE(page["rid"].is_number_integer());

  for (const char* current : {"1.1.2", "1.2.0"}) {
    Updater same(config(current), *transfer_, root_ / "bin" / "pendro-desktop");
    auto none = same.check();
    ASSERT_TRUE(std::holds_alternative<std::optional<UpdateOffer>>(none));
    EXPECT_FALSE(std::get<std::optional<UpdateOffer>>(none)) << current;
  }
}

TEST_F(UpdaterFeedTest, AGoodBundleReplacesTheInstallFolder) {
  const auto failure = check_and_install(config());
  EXPECT_FALSE(failure) << failure->message;
  EXPECT_EQ(snapshot(root_), snapshot(shared_->path() / "next"));
  // Nothing is left beside the install folder.
  std::vector<std::string> beside;
  for (const auto& item : fs::directory_iterator(root_.parent_path())) beside.push_back(item.path().filename());
  EXPECT_EQ(beside, std::vector<std::string>{"pendro"});

  ASSERT_GE(messages_.size(), 3u);
  const auto size = fs::file_size(out_ / bundle_name_);
  EXPECT_EQ(messages_.front(), (json{{"event", "Started"}, {"data", {{"contentLength", size}}}}));
  EXPECT_EQ(messages_.back(), (json{{"event", "Finished"}}));
  std::uint64_t progressed = 0;
  for (std::size_t i = 1; i + 1 < messages_.size(); ++i) {
    EXPECT_EQ(messages_[i]["event"], "Progress");
    progressed += messages_[i]["data"]["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(progressed, size);
}

TEST_F(UpdaterFeedTest, EachFailureHasItsMessageAndChangesNothing) {
  const std::string bundle = read_text(out_ / bundle_name_);
  const std::string bundle_path = "/pendro/" + bundle_name_;
  auto other_signature = [&] {
    return base64_encode(*sign_file_minisign(out_ / bundle_name_, generate_minisign_key_pair(), "c"));
  };
  auto manifest_with = [&](const std::string& member, const std::string& value) {
    json changed = manifest_;
    changed["platforms"][update_platform()][member] = value;
    return changed.dump();
  };
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string message;
    std::string code;  // how the page tells it
  };
  const std::vector<Case> cases = {
      {"bundle signed by another key", [&] { server_.set("/pendro/latest.json", {200, manifest_with("signature", other_signature())}); },
       "La mise à jour est signée d'une autre clé que celle de Pendro : rien n'a été installé.", "update_signature_other_key"},
      {"bundle altered after signing",
       [&] {
         std::string altered = bundle;
         altered[altered.size() / 2] ^= 0x20;
         server_.set(bundle_path, {200, altered});
       },
       "La signature de la mise à jour ne correspond pas (archive altérée ou incomplète) : rien n'a été installé.", "update_signature_mismatch"},
      {"truncated bundle", [&] { server_.set(bundle_path, {200, bundle.substr(0, bundle.size() / 2)}); },
       "La signature de la mise à jour ne correspond pas (archive altérée ou incomplète) : rien n'a été installé.", "update_signature_mismatch"},
      {"connection cut mid-bundle",
       [&] { server_.set(bundle_path, {200, bundle.substr(0, bundle.size() / 2), bundle.size()}); },
       "Le téléchargement s'est interrompu", "update_interrupted"},
      {"missing bundle", [&] { server_.set(bundle_path, {404, "gone"}); },
       "L'archive de la mise à jour est introuvable sur le serveur (réponse 404).", "update_bundle_missing"},
      {"manifest that is not JSON", [&] { server_.set("/pendro/latest.json", {200, "<html>maintenance</html>"}); },
       "Le fichier des mises à jour est illisible : ce n'est pas un objet JSON.", "update_feed_unreadable"},
      {"missing manifest", [&] { server_.set("/pendro/latest.json", {404, ""}); },
       "Le fichier des mises à jour est introuvable sur le serveur (réponse 404).", "update_feed_missing"},
      {"bundle larger than allowed", [] {}, "L'archive de la mise à jour dépasse la taille permise.", "update_bundle_too_large"},
  };
  for (const auto& c : cases) {
    SetUp();
    messages_.clear();
    c.arrange();
    UpdateConfig settings = config();
    if (c.name == "bundle larger than allowed") settings.bundle_max_bytes = bundle.size() / 2;
    auto failure = check_and_install(settings);
    ASSERT_TRUE(failure) << c.name;
    EXPECT_TRUE(failure->message.starts_with(c.message)) << c.name << ": " << failure->message;
    EXPECT_EQ(failure->code, c.code) << c.name;
    expect_unchanged();
    // The page says "signature vérifiée" when the download ends: a refused bundle never ends it.
    for (const auto& m : messages_) EXPECT_NE(m["event"], "Finished") << c.name;
  }
}

// The page says which server it could not reach: the feed's, wherever it is, and only when no
// server answered.
TEST_F(UpdaterFeedTest, AFeedThatCannotBeReachedIsToldByItsHost) {
  UpdateConfig nowhere = config();
  nowhere.endpoints = {"http://127.0.0.1:1/pendro/latest.json"};
  auto failure = check_and_install(nowhere);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, "update_unreachable");
  EXPECT_EQ(update_failure_json(*failure)["host"], "127.0.0.1");

  server_.set("/pendro/latest.json", {404, ""});
  auto answered = check_and_install(config());
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->code, "update_feed_missing");
  EXPECT_FALSE(update_failure_json(*answered).contains("host"));
}

TEST_F(UpdaterFeedTest, InstallingNeedsTheCheckedHandleAndAnInstallFolder) {
  Updater updater(config(), *transfer_, root_ / "bin" / "pendro-desktop");
  auto none = [](const json&) {};
  EXPECT_EQ(failure_of(updater.download_and_install(1, none)),
            std::optional<std::string>("Aucune mise à jour vérifiée à installer : relancez la recherche."));
  auto offer = std::get<std::optional<UpdateOffer>>(updater.check());
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->declined, std::nullopt);
  EXPECT_EQ(failure_of(updater.download_and_install(offer->handle + 1, none)),
            std::optional<std::string>("Aucune mise à jour vérifiée à installer : relancez la recherche."));

  // A program run from a build folder does not replace itself.
  write_text(dir_.path() / "build" / "bin" / "pendro-desktop", "", 0755);
  Updater built(config(), *transfer_, dir_.path() / "build" / "bin" / "pendro-desktop");
  auto built_offer = std::get<std::optional<UpdateOffer>>(built.check());
  ASSERT_TRUE(built_offer);
  ASSERT_TRUE(built_offer->declined);
  EXPECT_EQ(update_offer_json(*built_offer)["declined"]["code"], "update_not_installed");
  auto refusal = built.download_and_install(built_offer->handle, none).failure;
  ASSERT_TRUE(refusal && refusal->refusal);
  EXPECT_EQ(refusal->refusal->kind, InstallRefusal::Kind::not_installed);
  // The log tells the whole way: this copy keeps refusing once Pendro is installed, and a Pendro
  // started from the menu while it runs only hands over to it.
  EXPECT_EQ(refusal->message,
            "Pendro ne tourne pas depuis un dossier d'installation (dossier de compilation ?) : il ne peut pas se "
            "remplacer lui-même. Pour recevoir ses mises à jour, installez-le : dans le dossier source de Pendro, "
            "exécutez bash scripts/install.sh, puis quittez cette copie et lancez Pendro depuis le menu des "
            "applications.");
  expect_unchanged();
}

// Another program's files in the install folder: the update is declined before the download, and
// when they come during it, before the swap; they stay, and so does the installed version.
TEST_F(UpdaterFeedTest, AFolderHoldingOtherFilesIsNotReplaced) {
  const std::string reason = "Pendro ne peut pas se mettre à jour lui-même : son dossier d'installation, ";
  write_text(root_ / "bin" / "other-tool", "#!/bin/sh\n", 0755);
  before_ = snapshot(dir_.path() / "opt");
  {
    // Known at the check: the page offers the version without an Install that cannot work.
    Updater checking(config(), *transfer_, root_ / "bin" / "pendro-desktop");
    auto offer = std::get<std::optional<UpdateOffer>>(checking.check());
    ASSERT_TRUE(offer && offer->declined);
    EXPECT_EQ(update_offer_json(*offer)["declined"],
              (json{{"code", "update_folder_not_own"},
                    {"message", install_refusal_text(*offer->declined)},
                    {"folder", fs::canonical(root_).string()},
                    {"found", "not_listed"},
                    {"path", "bin/other-tool"},
                    {"movable", true},
                    {"count", 1}}));
  }
  auto declined = check_and_install(config());
  ASSERT_TRUE(declined);
  EXPECT_EQ(declined->code, "update_folder_not_own");
  EXPECT_TRUE(declined->message.starts_with(reason)) << declined->message;
  // Reinstalling into this same folder would be refused for the same file: moving it out works when
  // it is the user's; when it is another program's, a folder of Pendro's own.
  EXPECT_TRUE(declined->message.ends_with("(« bin/other-tool » n'appartient pas à Pendro). Rien n'a été modifié. Si « "
                                          "bin/other-tool » est à vous, déplacez-le hors de ce dossier, puis vérifiez à "
                                          "nouveau ; si un autre programme l'a mis là, laissez-le, quittez Pendro, "
                                          "réinstallez-le depuis son dossier source avec bash scripts/install.sh --prefix "
                                          "DOSSIER, DOSSIER étant un dossier nouveau ou vide dont le chemin ne contient "
                                          "pas « % », puis relancez-le depuis le menu des applications : il pourra "
                                          "alors se mettre à jour."))
      << declined->message;
  EXPECT_TRUE(messages_.empty());
  expect_unchanged();

  fs::remove(root_ / "bin" / "other-tool");
  Updater updater(config(), *transfer_, root_ / "bin" / "pendro-desktop");
  auto offer = std::get<std::optional<UpdateOffer>>(updater.check());
  ASSERT_TRUE(offer);
  auto during = failure_of(updater.download_and_install(offer->handle, [this](const json& m) {
    if (m["event"] == "Started") write_text(root_ / "share" / "other-app" / "data.db", "theirs");
  }));
  ASSERT_TRUE(during);
  EXPECT_TRUE(during->starts_with(reason)) << *during;
  EXPECT_EQ(read_text(root_ / "share" / "other-app" / "data.db"), "theirs");
  EXPECT_EQ(read_text(root_ / "bin" / "pendro-desktop"), "#!/bin/sh\necho 1.1.1\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "opt"), fs::directory_iterator()), 1)
      << "the update's staging folder is gone";
}

// The staging folder is marked before the swap may bring into it what was at the install folder's
// place: where the mark cannot be written, nothing is swapped, so nothing of the user's can ever
// lie in a folder that a later cleanup removes whole.
TEST_F(UpdaterFeedTest, NoSwapWithoutTheStagingFoldersMark) {
  Updater updater(config(), *transfer_, root_ / "bin" / "pendro-desktop");
  auto offer = std::get<std::optional<UpdateOffer>>(updater.check());
  ASSERT_TRUE(offer);
  auto result = updater.download_and_install(offer->handle, [this](const json& m) {
    if (m["event"] != "Finished") return;
    // A folder at the mark's place: the mark's file cannot be made.
    for (const auto& item : fs::directory_iterator(root_.parent_path())) {
      if (item.path().filename().string().starts_with(".pendro-update-")) fs::create_directory(item.path() / "KEPT");
    }
  });
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->code, "update_swap_failed");
  EXPECT_EQ(result.kept, std::nullopt);
  expect_unchanged();
}

// The companion the user put beside Pendro goes on into the new version; what came into the old
// folder during the swap is kept beside it, and the log says where.
TEST_F(UpdaterFeedTest, TheCompanionStaysAndKeptFilesAreToldOf) {
  fs::create_symlink("/usr/local/lib/pendro-cli/pendro", root_ / "bin" / "pendro");
  Updater updater(config(), *transfer_, root_ / "bin" / "pendro-desktop");
  auto offer = std::get<std::optional<UpdateOffer>>(updater.check());
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->declined, std::nullopt) << "the companion's place makes the folder no less Pendro's";
  const fs::path logs = dir_.path() / "logs";
  // Written after the last check: the swap's own moment cannot be reached from here, the signature
  // check's "Finished" is the nearest.
  auto result = updater.download_and_install(
      offer->handle,
      [this](const json& m) {
        if (m["event"] == "Finished") write_text(root_ / "share" / "drafts" / "plan.txt", "mine");
      },
      {}, logs);
  ASSERT_TRUE(result.failure) << "the folder is checked again just before the swap";
  EXPECT_EQ(result.failure->refusal->foreign, (ForeignItem{ForeignItem::Kind::not_listed, "share/drafts", true}));
  fs::remove_all(root_ / "share" / "drafts");

  result = updater.download_and_install(offer->handle, [](const json&) {}, {}, logs);
  ASSERT_FALSE(result.failure) << result.failure->message;
  EXPECT_EQ(result.kept, std::nullopt);
  EXPECT_EQ(fs::read_symlink(root_ / "bin" / "pendro"), "/usr/local/lib/pendro-cli/pendro");
  EXPECT_EQ(read_text(root_ / "bin" / "pendro-desktop"), read_text(shared_->path() / "next" / "bin" / "pendro-desktop"));
  EXPECT_FALSE(fs::exists(logs)) << "nothing kept, nothing logged";
  EXPECT_TRUE(updater.kept_folders().empty());

  // A kept folder beside the install folder, from this update or an earlier one, is told of.
  const fs::path kept = root_.parent_path() / "pendro.kept-20261216-101112";
  write_text(kept / "share" / "notes.txt", "mine");
  EXPECT_EQ(updater.kept_folders(), (std::vector<KeptFolder>{{kept, KeptFolder::Holds::others}}));
}

// On a file system without an atomic exchange, an old folder that cannot go back is told of, and
// the staging folder it lies in stays whole. The program runs from there now: no update installs
// in it, none of it is called someone else's, and the command the refusal gives puts it back, after
// which the update installs. What the update made goes then, the companion it carried into its new
// tree with it: nothing is left to be told of.
TEST_F(UpdaterFeedTest, AnOldFolderThatCannotGoBackStaysWholeAndIsToldOf) {
  fs::create_symlink("/usr/local/lib/pendro-cli/pendro", root_ / "bin" / "pendro");
  const fs::path logs = dir_.path() / "logs";
  Updater updater(config(), *transfer_, root_ / "bin" / "pendro-desktop");
  const fs::path root = fs::canonical(root_);
  updater.set_swap_hooks({.exchange = [](const fs::path&, const fs::path&) { return EINVAL; },
                          .rename = [root](const fs::path& from, const fs::path& to) {
                            if (to == root) return EXDEV;
                            return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
                          }});
  auto offer = std::get<std::optional<UpdateOffer>>(updater.check());
  ASSERT_TRUE(offer);
  const auto installed = snapshot(root_);
  auto result = updater.download_and_install(offer->handle, [](const json&) {});
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->code, "update_swap_stranded");
  const fs::path old_at = result.failure->detail;
  EXPECT_EQ(old_at.filename(), "old");
  EXPECT_TRUE(old_at.parent_path().filename().string().starts_with(".pendro-update-")) << old_at;
  EXPECT_EQ(snapshot(old_at), installed) << "the installed program, whole, where the message says";
  EXPECT_FALSE(fs::exists(root_));
  EXPECT_TRUE(updater.kept_folders().empty()) << "the folder the program runs from holds Pendro, not others' files";

  // Checked and pressed again: the same offer, declined, telling where the old folder lies.
  const auto stranded = snapshot(dir_.path() / "opt");
  auto again = std::get<std::optional<UpdateOffer>>(updater.check());
  ASSERT_TRUE(again && again->declined);
  EXPECT_EQ(update_offer_json(*again)["declined"],
            (json{{"code", "update_in_staging"},
                  {"message", install_refusal_text(*again->declined)},
                  {"folder", root.string()},
                  {"copy", old_at.string()},
                  {"place", "empty"}}));
  EXPECT_EQ(updater.staged_copy(), again->declined);
  auto retried = updater.download_and_install(again->handle, [](const json&) {});
  ASSERT_TRUE(retried.failure && retried.failure->refusal);
  EXPECT_EQ(retried.failure->code, "update_in_staging");
  EXPECT_EQ(snapshot(dir_.path() / "opt"), stranded) << "nothing installed into the copy";

  // The way back, as the refusal words it.
  const std::string message = retried.failure->message;
  const std::string lead = "Remettez-la à sa place : ";
  ASSERT_NE(message.find(lead), std::string::npos) << message;
  const std::string command = message.substr(message.find(lead) + lead.size());
  EXPECT_EQ(command, "mv -T '" + old_at.string() + "' '" + root.string() + "'");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(snapshot(root_), installed);
  EXPECT_EQ(updater.staged_copy(), std::nullopt);
  EXPECT_TRUE(updater.kept_folders(logs).empty()) << "the staging folder, its new tree cleared, is gone";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "opt"), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(logs)) << read_text(logs / "updater.log");
  updater.set_swap_hooks({});
  auto home = std::get<std::optional<UpdateOffer>>(updater.check());
  ASSERT_TRUE(home);
  EXPECT_EQ(home->declined, std::nullopt);
  auto installed_now = updater.download_and_install(home->handle, [](const json&) {});
  EXPECT_FALSE(installed_now.failure) << installed_now.failure->message;
  EXPECT_EQ(read_text(root_ / "bin" / "pendro-desktop"), read_text(shared_->path() / "next" / "bin" / "pendro-desktop"));
}

// A copy started from a staging folder (the menu entry points at the install folder, which holds
// nothing of Pendro's any more, or another install) says so and installs nothing there; the command
// it gives for an empty place puts it back.
TEST_F(UpdaterFeedTest, ACopyInAStagingFolderInstallsNothingThere) {
  const fs::path opt = dir_.path() / "opt";
  const fs::path root = fs::canonical(root_);
  struct Case {
    const char* place;  // what stands at the install folder
    bool marked;
  };
  for (const Case c : {Case{"empty", true}, Case{"taken", true}, Case{"installed", true}, Case{"", false}}) {
    SCOPED_TRACE(c.place);
    fs::remove_all(opt);
    const fs::path staging = opt / ".pendro-update-Ab12Cd";
    make_install_tree(staging / "old", "1.1.1");
    write_text(staging / ".lock", "");
    if (c.marked) write_text(staging / "KEPT", root.string());
    if (std::string(c.place) == "taken") write_text(root / "notes.txt", "theirs");
    if (std::string(c.place) == "installed") make_install_tree(root, "1.1.0");
    const auto before = snapshot(opt);
    const fs::path logs = dir_.path() / ("logs-" + std::string(c.place));
    Updater updater(config(), *transfer_, staging / "old" / "bin" / "pendro-desktop");
    EXPECT_TRUE(updater.kept_folders(logs).empty());
    auto offer = std::get<std::optional<UpdateOffer>>(updater.check({}, logs));
    ASSERT_TRUE(offer && offer->declined);
    const auto declined = update_offer_json(*offer)["declined"];
    EXPECT_EQ(declined["code"], "update_in_staging");
    EXPECT_EQ(declined["copy"], (staging / "old").string());
    EXPECT_EQ(declined["folder"], c.marked ? root.string() : "");
    EXPECT_EQ(declined["place"], c.place);
    auto result = updater.download_and_install(offer->handle, [](const json&) {}, {}, logs);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->code, "update_in_staging");
    EXPECT_EQ(snapshot(opt), before) << "nothing installed, nothing tidied";
    // The log tells it once, as the page does.
    const std::string log = read_text(logs / "updater.log");
    EXPECT_NE(log.find(" " + install_refusal_text(*offer->declined) + "\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Pendro tourne depuis"), log.rfind("Pendro tourne depuis")) << log;
  }
  // The empty place's way back, followed: the copy is Pendro's install again.
  fs::remove_all(opt);
  const fs::path staging = opt / ".pendro-update-Ab12Cd";
  make_install_tree(staging / "old", "1.1.1");
  write_text(staging / ".lock", "");
  write_text(staging / "KEPT", root.string());
  Updater updater(config(), *transfer_, staging / "old" / "bin" / "pendro-desktop");
  const std::string message = install_refusal_text(*updater.staged_copy());
  const std::string command = message.substr(message.find("mv -T"));
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(updater.staged_copy(), std::nullopt);
  auto offer = std::get<std::optional<UpdateOffer>>(updater.check());
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->declined, std::nullopt);
  EXPECT_FALSE(fs::exists(staging)) << "tidied once the program is back in its install folder";
}

// A kill while the old folder's files were removed, after the swap, leaves the rest of the old
// install in a kept folder. The next start takes Pendro's listed files from it, as the update
// would have, and the log says so; what is not Pendro's stays and is told as before. Where the
// install folder may not be tidied, the folder is told as what it is: an earlier install's rest.
TEST_F(UpdaterFeedTest, AnOldFolderWhoseRemovalWasCutShortIsFinishedAndNamed) {
  const fs::path kept = root_.parent_path() / "pendro.kept-20261216-101112";
  const std::string rest = " reste de l'ancien dossier de Pendro, qu'une mise à jour interrompue n'avait pas fini de retirer";
  struct Case {
    bool theirs;     // a file that is not Pendro's came into the old folder
    bool refused;    // the install folder holds a file that is not Pendro's
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(c.theirs) + std::to_string(c.refused));
    fs::remove_all(kept);
    fs::remove(root_ / "bin" / "other-tool");
    make_install_tree(kept, "1.1.0");
    fs::remove(kept / "bin" / "pendro-desktop");  // removed before the kill
    if (c.theirs) write_text(kept / "share" / "notes.txt", "mine");
    if (c.refused) write_text(root_ / "bin" / "other-tool", "#!/bin/sh\n", 0755);
    const fs::path logs = dir_.path() / ("logs-" + std::to_string(c.theirs) + std::to_string(c.refused));
    Updater updater(config(), *transfer_, root_ / "bin" / "pendro-desktop");
    const auto listed = updater.kept_folders(logs);
    const std::string log = fs::exists(logs / "updater.log") ? read_text(logs / "updater.log") : "";
    if (c.refused) {
      EXPECT_EQ(listed, (std::vector<KeptFolder>{{kept, KeptFolder::Holds::old_install}}));
      EXPECT_TRUE(fs::exists(kept / "share" / "pendro" / "installed-files"));
    } else if (c.theirs) {
      EXPECT_EQ(listed, (std::vector<KeptFolder>{{kept, KeptFolder::Holds::others}}));
      EXPECT_EQ(snapshot(kept), (std::map<std::string, std::string>{{"share", "dir"}, {"share/notes.txt", "mine"}}));
      EXPECT_NE(log.find(rest + " : ses fichiers sont retirés ; ce qui n'est pas à Pendro reste dans : " + kept.string()),
                std::string::npos) << log;
    } else {
      EXPECT_TRUE(listed.empty());
      EXPECT_FALSE(fs::exists(kept));
      EXPECT_NE(log.find(rest + ", retiré : " + kept.string()), std::string::npos) << log;
    }
    EXPECT_EQ(read_text(root_ / "bin" / "pendro-desktop"), "#!/bin/sh\necho 1.1.1\n") << "the install is untouched";
  }
}

// A staging folder a crash left is named in the log as soon as the Updates tab lists it, or at the
// first check, whichever comes first: once per start.
TEST_F(UpdaterFeedTest, AStagingFolderACrashLeftIsNamedInTheLog) {
  const fs::path crashed = root_.parent_path() / ".pendro-update-Crash0";
  write_text(crashed / "old" / "share" / "notes.txt", "mine");
  write_text(crashed / ".lock", "");
  write_text(crashed / "KEPT", fs::canonical(root_).string());
  const std::string line = " dossier laissé par une mise à jour interrompue ou échouée, gardé à côté du dossier "
                           "d'installation (il n'est jamais supprimé en entier) : " + crashed.string() + "\n";
  for (const bool listed_first : {true, false}) {
    const fs::path logs = dir_.path() / (listed_first ? "logs-listed" : "logs-checked");
    Updater updater(config(), *transfer_, root_ / "bin" / "pendro-desktop");
    if (listed_first) {
      EXPECT_EQ(updater.kept_folders(logs), (std::vector<KeptFolder>{{crashed, KeptFolder::Holds::others}}));
    }
    ASSERT_TRUE(std::holds_alternative<std::optional<UpdateOffer>>(updater.check({}, logs)));
    const std::string log = read_text(logs / "updater.log");
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "named once per start: " << log;
    EXPECT_EQ(updater.kept_folders(logs), (std::vector<KeptFolder>{{crashed, KeptFolder::Holds::others}}));
    EXPECT_EQ(read_text(logs / "updater.log"), log);
  }
}

// A staging folder left holding only a companion that is no longer the install folder's (the user
// changed theirs since) is told as that, not as files that came into the install folder; anything
// else beside it makes it a folder of others' files again. The companion is named where it lies, in
// the update's new tree or in the old one, with its place in the install folder: the way back, typed
// as the log gives it, puts it there, and the folder then goes as told.
TEST_F(UpdaterFeedTest, AStagingFolderHoldingOnlyAnEarlierCompanionIsToldAsThat) {
  const fs::path install = fs::canonical(root_);
  const fs::path place = install / "bin" / "pendro";
  const fs::path staging = root_.parent_path() / ".pendro-update-Cmp000";
  struct Case {
    const char* tree;  // where the update left the tree the companion is in
    bool link;         // the companion is a link rather than a program
  };
  for (const Case c : {Case{"tree/pendro-1.1.2", true}, Case{"old", false}}) {
    SCOPED_TRACE(c.tree);
    fs::remove(place);
    fs::create_symlink("/home/ana/bin/pendro-next", place);
    const fs::path tree = staging / c.tree;
    make_install_tree(tree, "1.1.2");  // Pendro's own files go at the listing, the companion stays
    const fs::path companion = tree / "bin" / "pendro";
    if (c.link) {
      fs::create_symlink("/usr/local/lib/pendro-cli/pendro", companion);
    } else {
      write_text(companion, "#!/bin/sh\necho mine\n", 0755);
    }
    write_text(staging / ".lock", "");
    write_text(staging / "KEPT", install.string());
    const fs::path logs = dir_.path() / "logs" / c.tree;
    Updater updater(config(), *transfer_, root_ / "bin" / "pendro-desktop");
    const auto listed = updater.kept_folders(logs);
    ASSERT_EQ(listed, (std::vector<KeptFolder>{{staging, KeptFolder::Holds::companion, {companion}, place}}));
    EXPECT_EQ(kept_folder_json(listed.front()), (json{{"path", staging.string()},
                                                      {"holds", "companion"},
                                                      {"companions", {companion.string()}},
                                                      {"place", place.string()}}));
    const std::string log = read_text(logs / "updater.log");
    const std::string told = " programme compagnon (bin/pendro) du dossier d'installation au moment d'une mise à jour, "
                             "qui n'est plus celui du dossier d'installation, gardé, pas supprimé : " +
                             companion.string() + " ; si c'est celui dont vous vous servez, remettez-le à " +
                             place.string() + ", puis supprimez le dossier " + staging.string() + "\n";
    EXPECT_NE(log.find(told), std::string::npos) << log;
    EXPECT_EQ(log.find("dossier laissé"), std::string::npos) << log;

    // The way back as told: the named file is the companion, and it goes to the named place.
    const std::string move = "mv -- " + shell_quoted(companion.string()) + " " + shell_quoted(place.string());
    ASSERT_EQ(std::system(move.c_str()), 0) << move;
    if (c.link) {
      EXPECT_EQ(fs::read_symlink(place), "/usr/local/lib/pendro-cli/pendro");
    } else {
      EXPECT_EQ(read_text(place), "#!/bin/sh\necho mine\n");
    }
    const std::string remove = "rm -r -- " + shell_quoted(staging.string());
    ASSERT_EQ(std::system(remove.c_str()), 0) << remove;
    EXPECT_TRUE(Updater(config(), *transfer_, root_ / "bin" / "pendro-desktop").kept_folders().empty());
  }

  const fs::path tree = staging / "tree" / "pendro-1.1.2";
  make_install_tree(tree, "1.1.2");
  fs::create_symlink("/usr/local/lib/pendro-cli/pendro", tree / "bin" / "pendro");
  write_text(staging / ".lock", "");
  write_text(staging / "KEPT", install.string());
  write_text(tree / "share" / "notes.txt", "mine");
  Updater updater(config(), *transfer_, root_ / "bin" / "pendro-desktop");
  EXPECT_EQ(updater.kept_folders(), (std::vector<KeptFolder>{{staging, KeptFolder::Holds::others}}));
  EXPECT_EQ(fs::read_symlink(tree / "bin" / "pendro"), "/usr/local/lib/pendro-cli/pendro");
}

}  // namespace
}  // namespace pendro::testing
