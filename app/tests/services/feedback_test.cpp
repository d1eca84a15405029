// Issue reports, links and the about texts: the report's checks and body, the service's answers
// (from a small HTTP service on 127.0.0.1 that the test runs), the addresses' configuration, and
// the commands report_send, open_link, system_info and notice_text as the page calls them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "services/about.h"
#include "bridge/bridge_error.h"
#include "services/feedback.h"
#include "services/feedback_config.h"
#include "feedback_fixture.h"
#include "text/unicode.h"

namespace pendro {
namespace {

using testing::refusal;
using testing::ScopedEnv;
using namespace std::string_literals;

// Concatenates `times` copies of `piece`. The draft cases use it to reach exact character counts.
// repeat("é", 120) is 120 characters but 240 bytes, and it is still accepted, so the limits are
// counted in characters.
std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A stand-in for the issue-report service on 127.0.0.1: answers every request with the status
// and body it is given (or never answers), and keeps what it received.
class LoopbackService {
 public:
  // What the service parsed from one connection: the request line without its CR, every header
  // with its name lower-cased and leading spaces cut from its value, and exactly Content-Length
  // bytes of body.
  struct Request {
    std::string request_line;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };

  // Binding port 0 on the loopback lets the kernel pick a free port, and getsockname reads that
  // port back. The serving thread starts last, after port_ is set, so url() is usable as soon as
  // the constructor returns.
  LoopbackService() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 8), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // serve sees stop_ within its 50 ms poll. A silent handler sees it within one 2 s read wait.
  // Joining before the listener is closed keeps the thread from polling a closed descriptor.
  ~LoopbackService() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  // Always a loopback http address with the chosen port and no path; the client adds its own path
  // such as /v1/issues.
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Sets what every later request gets and ends any silence. It takes the lock because handle
  // reads these fields on the serving thread.
  void answer(int status, std::string body = "") {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    silent_ = false;
  }
  // From now on requests are recorded but never answered, until answer is called again.
  void never_answer() {
    std::lock_guard lock(mutex_);
    silent_ = true;
  }
  // Returns a copy under the lock, so the test can look while the serving thread keeps appending.
  std::vector<Request> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  // One connection at a time: each is read, answered or held, then closed before the next accept.
  // The short poll timeout is what lets the loop notice stop_.
  void serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      handle(client);
      ::close(client);
    }
  }

  // Reads until the deadline or until `done` says the text is complete.
  bool read_more(int client, std::string& text) {
    // Waits at most 2 s for data. It returns false on that timeout, on end of stream or on a read
    // error, so callers give up on a client that stalls or hangs up.
    pollfd readable{client, POLLIN, 0};
    if (::poll(&readable, 1, 2000) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(client, buffer, sizeof buffer);
    if (n <= 0) return false;
    text.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  // Reads until the blank line that ends the head. A client that stops before then is dropped
  // without being recorded.
  void handle(int client) {
    std::string text;
    std::size_t head_end;
    while ((head_end = text.find("\r\n\r\n")) == std::string::npos) {
      if (!read_more(client, text)) return;
    }
    Request request;
    // The head is everything before the CR LF CR LF. Lines are split on LF, and each stray CR is
    // cut below.
    std::istringstream head(text.substr(0, head_end));
    std::getline(head, request.request_line);
    if (!request.request_line.empty() && request.request_line.back() == '\r') request.request_line.pop_back();
    std::string line;
    while (std::getline(head, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      auto colon = line.find(':');
      // Lines with no colon, such as a malformed continuation, are skipped rather than refused.
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Skips only spaces after the colon. "X-Project-Key:  abc" gives "abc", and "Name:" with
      // nothing after gives "".
      std::size_t value = line.find_first_not_of(' ', colon + 1);
      request.headers[name] = value == std::string::npos ? "" : line.substr(value);
    }
    // With no Content-Length the body is empty. A non-numeric value would make stoul throw on the
    // serving thread.
    std::size_t length = request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
    // Waits for the whole body. With head_end 100 and length 20 it needs 124 bytes: the head, the
    // 4 separator bytes and the body.
    while (text.size() < head_end + 4 + length) {
      if (!read_more(client, text)) return;
    }
    request.body = text.substr(head_end + 4, length);

    // The request is recorded and the silence is checked under the same lock, so a concurrent
    // answer() applies either wholly or not at all to this request.
    std::unique_lock lock(mutex_);
    received_.push_back(request);
    if (silent_) {
      // The lock is released before the long wait, so received() and answer() are not blocked
      // while the connection is held.
      lock.unlock();
      // Holds the connection open without a word until the client gives up or the test ends.
      std::string ignored;
      // Discards whatever comes until the client closes, 2 s pass without data, or the service is
      // stopping. The client's own timeout then decides the outcome.
      while (!stop_ && read_more(client, ignored)) {
      }
      return;
    }
    // The reason phrase is always "Status" and only the code varies. Connection: close matches the
    // one request per connection that serve handles.
    std::string response = "HTTP/1.1 " + std::to_string(status_) + " Status\r\nContent-Type: application/json\r\n" +
                            "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
    lock.unlock();
    // A short or failed write is ignored. The test only looks at what the client makes of the
    // answer.
    ssize_t ignored = ::write(client, response.data(), response.size());
    (void)ignored;
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  // 201 by default, so a test that never calls answer() gets an accepting service.
  int status_ = 201;
  std::string body_;
  bool silent_ = false;
  std::vector<Request> received_;
};

// A port on which nothing listens.
std::string closed_port_url() {
  // A port from the kernel that is released at once, so a connection to it is refused right away
  // instead of waiting for a timeout.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// A draft that passes every check. Each case changes only the members it is about.
Draft draft() {
  return Draft{.kind = "bug", .title = "Titre", .message = "Le chrono s'arrête.", .include_system = false};
}

// The report_invalid message an invalid draft gets, or "" when the body is built.
std::string refused_field(const Draft& d) {
  // The OS text is fixed because only the checks matter here. An exception other than BridgeError
  // escapes and fails the case.
  try {
    issue_body(d, "Debian GNU/Linux 12");
  } catch (const BridgeError& error) {
    EXPECT_EQ(error.code(), "report_invalid");
    return error.message();
  }
  return "";
}

// The refused names are the body's keys (type, title, description, email), not the Draft member
// names. The cases also fix the order: kind before title, message before email.
TEST(IssueBody, ChecksEachMemberInOrder) {
  struct Case {
    const char* what;
    std::function<void(Draft&)> change;
    std::string refused;
  } cases[] = {
      {"two characters", [](Draft& d) { d.title = "ab"; }, "title"},
      {"three after trimming", [](Draft& d) { d.title = "  abc \n"; }, ""},
      {"three accented letters", [](Draft& d) { d.title = "éàü"; }, ""},
      {"120 characters", [](Draft& d) { d.title = repeat("é", 120); }, ""},
      {"121 characters", [](Draft& d) { d.title = " " + repeat("é", 121) + " "; }, "title"},
      {"blank message", [](Draft& d) { d.message = " \t\n "; }, "description"},
      {"10,000 characters", [](Draft& d) { d.message = repeat("ü", 10'000); }, ""},
      {"10,001 characters", [](Draft& d) { d.message = repeat("u", 10'001); }, "description"},
      // std::string values: GCC 12 at -O3 takes the inlined copy of a second literal for an
      // overlapping one (-Wrestrict).
      {"capital kind before a bad title", [](Draft& d) { d.kind = "Bug"s, d.title = "x"s; }, "type"},
      {"idea", [](Draft& d) { d.kind = "idea"; }, ""},
      {"padded kind", [](Draft& d) { d.kind = " idea"; }, "type"},
      {"blank e-mail is none", [](Draft& d) { d.email = "   "; }, ""},
      {"e-mail without a dotted domain", [](Draft& d) { d.email = "ana@exemple"; }, "email"},
      {"e-mail that begins with @", [](Draft& d) { d.email = "@exemple.fr"; }, "email"},
      {"domain that begins with a dot", [](Draft& d) { d.email = "ana@.exemple.fr"; }, "email"},
      {"e-mail that ends with a dot", [](Draft& d) { d.email = "ana@exemple.fr."; }, "email"},
      {"e-mail with a blank", [](Draft& d) { d.email = "ana b@exemple.fr"; }, "email"},
      {"e-mail with a no-break space", [](Draft& d) { d.email = "ana\xc2\xa0" "b@exemple.fr"; }, "email"},
      {"second @ in the domain", [](Draft& d) { d.email = "ana@exe@mple.fr"; }, "email"},
      {"255 characters", [](Draft& d) { d.email = repeat("a", 244) + "@exemple.fr"; }, "email"},
      {"254 characters", [](Draft& d) { d.email = repeat("a", 243) + "@exemple.fr"; }, ""},
      {"a bad e-mail after a bad message", [](Draft& d) { d.email = "x", d.message = ""; }, "description"},
  };
  // Every case starts again from the valid draft, so changes never carry over.
  for (const auto& c : cases) {
    Draft d = draft();
    c.change(d);
    EXPECT_EQ(refused_field(d), c.refused) << c.what;
  }
}

// The body's keys come in a fixed order (type, title, description, zone, version, os, email), and
// "zone" is always "Pendro". Each text member is trimmed.
TEST(IssueBody, MembersTrimmedInOrderAndSystemOnlyWhenAsked) {
  Draft d{.kind = "idea",
          .title = "  Export PDF ",
          .message = "\n Ajouter un export.\n",
          .email = " ana@exemple.fr ",
          .version = " 1.1.1-beta+2 ",
          .include_system = true};
  EXPECT_EQ(issue_body(d, "Debian GNU/Linux 12").dump(),
            R"({"type":"idea","title":"Export PDF","description":"Ajouter un export.","zone":"Pendro",)"
            R"("version":"1.1.1-beta+2","os":"Debian GNU/Linux 12","email":"ana@exemple.fr"})");

  // A version that does not have the accepted shape is left out silently; it does not refuse the
  // report.
  d.version = "1.1.1 (build 7)";  // dropped without an error; the system still goes
  EXPECT_EQ(issue_body(d, "Debian GNU/Linux 12").dump(),
            R"({"type":"idea","title":"Export PDF","description":"Ajouter un export.","zone":"Pendro",)"
            R"("os":"Debian GNU/Linux 12","email":"ana@exemple.fr"})");
  // Empty, blank, too many dotted parts, and a comma: none of these gives a version key.
  for (const char* version : {"", "   ", "1.2.3.4.5.6.7.8.9.10.11.12.13.14", "1,2"}) {
    d.version = version;
    EXPECT_FALSE(issue_body(d, "os").contains("version")) << version;
  }

  // With no system and no e-mail only the four members that are always present remain.
  d.include_system = false;
  d.email = std::nullopt;
  EXPECT_EQ(issue_body(d, "Debian GNU/Linux 12").dump(),
            R"({"type":"idea","title":"Export PDF","description":"Ajouter un export.","zone":"Pendro"})");
}

// 201 is the only success. A 400 names its issues, joined by ", ", only when the body is JSON
// whose issues list is non-empty and all strings. 401 ignores its body. Other statuses carry their
// number. A missing answer means offline.
TEST(IssueAnswers, EachStatusHasItsRefusal) {
  struct Case {
    std::optional<HttpAnswer> answer;
    std::optional<BridgeError> refusal;
  } cases[] = {
      {HttpAnswer{201, "{}"}, std::nullopt},
      {HttpAnswer{400, R"({"issues":["title","email"]})"}, BridgeError("report_invalid", "title, email")},
      {HttpAnswer{400, "<html>Bad Request</html>"}, BridgeError("report_invalid", "")},
      {HttpAnswer{400, R"({"issues":[]})"}, BridgeError("report_invalid", "")},
      {HttpAnswer{400, R"({"issues":["title",3]})"}, BridgeError("report_invalid", "")},
      {HttpAnswer{401, R"({"issues":["title"]})"}, BridgeError("report_no_key", "")},
      {HttpAnswer{429, ""}, BridgeError("report_rate", "")},
      {HttpAnswer{200, "{}"}, BridgeError("report_unavailable", "200")},
      {HttpAnswer{503, ""}, BridgeError("report_unavailable", "503")},
      {std::nullopt, BridgeError("report_offline", "")},
  };
  for (const auto& c : cases) {
    std::optional<BridgeError> got;
    try {
      check_report_answer(c.answer);
    } catch (const BridgeError& error) {
      got = error;
    }
    // Prints -1 for the no-answer case and the message that was received, if any.
    EXPECT_EQ(got, c.refusal) << (c.answer ? c.answer->status : -1) << " " << (got ? got->message() : "");
  }
}

TEST(IssueSending, NothingGoesOutWithoutAUsableKey) {
  int posts = 0;
  // Counts every call, so the final check proves that nothing was posted.
  auto post = [&](const HttpPost&) -> std::optional<HttpAnswer> {
    ++posts;
    return HttpAnswer{201, ""};
  };
  FeedbackConfig config;
  config.report_service = "https://feedback.example";
  // Empty, blank, and a key holding CR LF, which would start a new header line: all three are
  // refused as a missing key.
  for (const char* key : {"", "  \t", "abc\r\nx-injected: 1"}) {
    config.report_key = key;
    try {
      send_report(draft(), config, "os", post);
      ADD_FAILURE() << "sent with the key " << key;
    } catch (const BridgeError& error) {
      EXPECT_EQ(error, BridgeError("report_no_key", ""));
    }
  }
  // The key's check comes before the draft's.
  Draft bad = draft();
  bad.kind = "x";
  try {
    send_report(bad, config, "os", post);
  } catch (const BridgeError& error) {
    EXPECT_EQ(error.code(), "report_no_key");
  }
  EXPECT_EQ(posts, 0);
}

TEST(IssueSending, ASilentServiceCountsAsOffline) {
  LoopbackService service;
  service.never_answer();
  FeedbackConfig config;
  config.report_service = service.url();
  // A 48-character key passes the key check, so the wait on the service is what is tested.
  config.report_key = std::string(48, 'a');
  // The timeout is 1 s, and the 10 s bound below allows for the slow setup but not for an
  // unbounded wait.
  config.timeout_seconds = 1;
  auto started = std::chrono::steady_clock::now();
  try {
    send_report(draft(), config, "os");
    ADD_FAILURE() << "a silent service accepted the report";
  } catch (const BridgeError& error) {
    EXPECT_EQ(error, BridgeError("report_offline", ""));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(FeedbackConfigTest, DefaultsAndSafeOverrides) {
  // Builds a getenv-like lookup over a fixed map. It returns nullptr for absent names, as getenv
  // does.
  auto env = [](std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> const char* {
      auto it = vars.find(name);
      return it == vars.end() ? nullptr : it->second.c_str();
    };
  };
  FeedbackConfig defaults = feedback_config(env({}));
  EXPECT_TRUE(defaults.report_service.starts_with("https://"));
  EXPECT_TRUE(defaults.issues_page.starts_with("https://"));
  EXPECT_TRUE(defaults.repository_page.starts_with("https://"));
  EXPECT_TRUE(defaults.release_host.starts_with("https://"));
  EXPECT_EQ(defaults.report_key, "");
  EXPECT_EQ(defaults.version, "1.1.1");

  FeedbackConfig set = feedback_config(env({{"PENDRO_REPORT_URL", "https://reports.example/"},
                                            {"PENDRO_ISSUES_URL", "https://tracker.example/new"},
                                            {"PENDRO_REPOSITORY_URL", "http://127.0.0.1:8080/repo"},
                                            {"PENDRO_RELEASE_URL", "https://dl.example"},
                                            {"PENDRO_REPORT_KEY", "0123abcd"}}));
  EXPECT_EQ(set.report_service, "https://reports.example");
  EXPECT_EQ(set.issues_page, "https://tracker.example/new");
  EXPECT_EQ(set.repository_page, "http://127.0.0.1:8080/repo");
  EXPECT_EQ(set.release_host, "https://dl.example");
  EXPECT_EQ(set.report_key, "0123abcd");

  for (const char* refused : {"http://reports.example", "file:///etc/passwd", "javascript:alert(1)", "--help",
                              "https://", "https:///path", "https://a b", "http://localhost.example",
                              "http://user@127.0.0.1.example", "ftp://127.0.0.1"}) {
    EXPECT_FALSE(acceptable_address(refused)) << refused;
    EXPECT_EQ(feedback_config(env({{"PENDRO_ISSUES_URL", refused}})).issues_page, defaults.issues_page) << refused;
  }
  // The scheme is matched without regard to case, and plain http is accepted only for localhost
  // and [::1].
  for (const char* accepted : {"https://x.example", "HTTPS://X.EXAMPLE/a?b", "http://localhost:9/x", "http://[::1]:9"}) {
    EXPECT_TRUE(acceptable_address(accepted)) << accepted;
  }
  // address_host keeps IPv6 brackets and the host's case and drops the port, path and query. It
  // gives "" for user info or another scheme.
  const std::pair<const char*, const char*> hosts[] = {
      {"https://updates.pendro.app/pendro/latest.json", "updates.pendro.app"}, {"http://127.0.0.1:8080/x", "127.0.0.1"},
      {"http://[::1]:9/x", "[::1]"}, {"HTTPS://X.EXAMPLE?b", "X.EXAMPLE"}, {"http://user@127.0.0.1/", ""}, {"ftp://a/", ""}};
  for (const auto& [address, host] : hosts) EXPECT_EQ(address_host(address), host) << address;
}

// Single, double and absent quotes are all read, and backslash escapes are undone. With no
// os-release the kernel release follows "Linux", or "Linux" stands alone.
TEST(About, OsVersionFromOsRelease) {
  struct Case {
    std::string os_release;
    std::string kernel;
    std::string text;
  } cases[] = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", "6.1.0",
       "Debian GNU/Linux 12"},
      {"NAME=Fedora Linux\nVERSION_ID=40\n", "", "Fedora Linux 40"},
      {"NAME='Arch Linux'\nPRETTY_NAME=\"Arch Linux\"\n", "6.9.1-arch1", "Arch Linux"},
      {"NAME=\"Say \\\"hi\\\"\"\n", "", "Say \"hi\""},
      {"", "6.1.0-18-amd64", "Linux 6.1.0-18-amd64"},
      {"", "", "Linux"},
  };
  for (const auto& c : cases) EXPECT_EQ(os_version_from(c.os_release, c.kernel), c.text) << c.os_release;
}

TEST(About, NoticeHasFourBlocksAndEveryIconInEachLanguage) {
  for (NoticeLanguage language : {NoticeLanguage::french, NoticeLanguage::english}) {
    std::string text = notice_text(language);
    // Exactly one final newline: it ends the text, and no blank line follows it.
    ASSERT_TRUE(text.ends_with("\n"));
    EXPECT_FALSE(text.ends_with("\n\n"));
    std::vector<std::string> blocks;
    // Blocks split on blank lines. For "A\n\nB\n", end is 1 and gives "A", then at is 3. The
    // search fails, so end is 4, which gives "B" without its newline.
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find("\n\n", at);
      if (end == std::string::npos) end = text.size() - 1;
      blocks.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_NE(blocks[1].find("ISC"), std::string::npos);
    EXPECT_NE(blocks[3].find("MIT"), std::string::npos);
    // " x " has spaces so that it cannot match the letter x inside other names.
    for (const char* icon : {"play", "square", "pause", "arrow-left-right", "triangle-alert", "info", "terminal",
                             "settings", "arrow-left", "sliders", "plug", "key", "app-window", "layout", "file-text",
                             "external-link", "send", "ellipsis", "power", " x ", "chart-column"}) {
      EXPECT_NE(blocks[0].find(icon), std::string::npos) << icon;
    }
    // Pendro's own words are in the language asked; the licences are the same in both.
    const bool english = language == NoticeLanguage::english;
    EXPECT_EQ(blocks[0].starts_with("Pendro uses the icons of Lucide"), english) << blocks[0];
    EXPECT_EQ(blocks[2].starts_with("The icons square, terminal and info derive from Feather"), english) << blocks[2];
    // The licence blocks equal the French text's. The lambda takes from "ISC License" up to the
    // next blank line, and from "The MIT License" up to the final newline.
    EXPECT_EQ(blocks[1] + blocks[3], [] {
      std::string french = notice_text(NoticeLanguage::french);
      const std::size_t isc = french.find("ISC License");
      const std::size_t feather = french.find("\n\n", isc);
      const std::size_t mit = french.find("The MIT License");
      return french.substr(isc, feather - isc) + french.substr(mit, french.size() - 1 - mit);
    }());
  }
}

// Members are set up in declaration order. service_ must come before url_, which reads its port,
// and key_ before key_env_.
class FeedbackCommands : public testing::FeedbackCommandTest {
 protected:
  // The draft as the page sends it. The padded title checks trimming, and the null e-mail counts
  // as none.
  nlohmann::json page_draft() {
    return {{"kind", "bug"},        {"title", " Pause perdue "}, {"message", "La pause disparaît."},
            {"email", nullptr},     {"version", "1.1.1"},        {"include_system", true}};
  }
  const std::string key_ = "0123456789abcdef0123456789abcdef0123456789abcdef";
  LoopbackService service_;
  ScopedEnv url_{"PENDRO_REPORT_URL", service_.url()};
  ScopedEnv key_env_{"PENDRO_REPORT_KEY", key_};
};

TEST_F(FeedbackCommands, ReportIsPostedWithTheKeyAndAcceptedOn201) {
  // A proxy of the user's would not know this machine's own service.
  ScopedEnv proxy("http_proxy", closed_port_url());
  ScopedEnv all_proxy("ALL_PROXY", closed_port_url());
  service_.answer(201, R"({"id":"r-1"})");
  EXPECT_EQ(ok("report_send", {{"draft", page_draft()}}), nullptr);
  auto received = service_.received();
  ASSERT_EQ(received.size(), 1u);
  // The client appends /v1/issues to the configured service address.
  EXPECT_EQ(received[0].request_line, "POST /v1/issues HTTP/1.1");
  EXPECT_EQ(received[0].headers["x-project-key"], key_);
  EXPECT_EQ(received[0].headers["content-type"], "application/json");
  // The title arrives trimmed, and the OS is the same text system_info gives.
  EXPECT_EQ(received[0].body, R"({"type":"bug","title":"Pause perdue","description":"La pause disparaît.",)"
                              R"("zone":"Pendro","version":"1.1.1","os":")" +
                                  os_version_text() + R"("})");
}

// The same status mapping as check_report_answer, seen through the command as the page's refusal
// objects.
TEST_F(FeedbackCommands, ServiceRefusalsReachThePage) {
  struct Case {
    int status;
    std::string body;
    nlohmann::json rejection;
  } cases[] = {
      {400, R"({"issues":["title","email"]})", refusal("report_invalid", "title, email")},
      {400, "pas du JSON", refusal("report_invalid", "")},
      {401, "", refusal("report_no_key", "")},
      {429, "", refusal("report_rate", "")},
      {200, "{}", refusal("report_unavailable", "200")},
      {500, "", refusal("report_unavailable", "500")},
  };
  for (const auto& c : cases) {
    // Each case replaces the answer, and the service sends the new one to the next request.
    service_.answer(c.status, c.body);
    EXPECT_EQ(err("report_send", {{"draft", page_draft()}}), c.rejection) << c.status;
  }
}

TEST_F(FeedbackCommands, RefusedBeforeAnythingIsSent) {
  // "ok" has two characters, one short of the three a title needs.
  nlohmann::json bad_title = page_draft();
  bad_title["title"] = "ok";
  EXPECT_EQ(err("report_send", {{"draft", bad_title}}), refusal("report_invalid", "title"));
  {
    // No key and a blank key both refuse before the draft is sent.
    ScopedEnv no_key("PENDRO_REPORT_KEY", std::nullopt);
    EXPECT_EQ(err("report_send", {{"draft", page_draft()}}), refusal("report_no_key", ""));
  }
  {
    ScopedEnv blank_key("PENDRO_REPORT_KEY", "   ");
    EXPECT_EQ(err("report_send", {{"draft", page_draft()}}), refusal("report_no_key", ""));
  }
  // A draft that cannot be read is the shell's plain text.
  for (const char* member : {"kind", "title", "message", "include_system"}) {
    nlohmann::json broken = page_draft();
    broken.erase(member);
    EXPECT_TRUE(err("report_send", {{"draft", broken}}).is_string()) << member;
  }
  nlohmann::json wrong = page_draft();
  wrong["email"] = 3;
  EXPECT_TRUE(err("report_send", {{"draft", wrong}}).is_string());
  EXPECT_TRUE(err("report_send", {{"draft", "texte"}}).is_string());
  EXPECT_TRUE(err("report_send").is_string());
  // None of the refusals above reached the service.
  EXPECT_TRUE(service_.received().empty());

  // Missing email and version read as none.
  nlohmann::json minimal = page_draft();
  minimal.erase("email");
  minimal.erase("version");
  // This minimal draft is accepted, so it is actually posted to the service.
  EXPECT_EQ(ok("report_send", {{"draft", minimal}}), nullptr);
}

TEST_F(FeedbackCommands, UnreachableServiceIsOffline) {
  // Overrides the fixture's URL with a port where nothing listens, so the connection is refused at
  // once.
  ScopedEnv nowhere("PENDRO_REPORT_URL", closed_port_url());
  EXPECT_EQ(err("report_send", {{"draft", page_draft()}}), refusal("report_offline", ""));
}

TEST_F(FeedbackCommands, OpenLinkOpensTheThreePagesOnly) {
  ScopedEnv issues("PENDRO_ISSUES_URL", "https://tracker.example/pendro/new");
  ScopedEnv repository("PENDRO_REPOSITORY_URL", "https://code.example/pendro");
  ScopedEnv release("PENDRO_RELEASE_URL", "https://dl.example/");
  // Each of the three targets opens its configured page. The extension's address is built from the
  // release host.
  for (const char* target : {"issues", "repository", "extension"}) EXPECT_EQ(ok("open_link", {{"target", target}}), nullptr);
  EXPECT_EQ(platform_.inspect()["links"],
            nlohmann::json::array({"https://tracker.example/pendro/new", "https://code.example/pendro",
                                   "https://dl.example/pendro/Pendro_1.1.1.mcpb"}));

  // Only the exact target names are accepted. A different case, a trailing space, a full address
  // and empty all give unknown_link.
  for (const char* target : {"Issues", "issues ", "https://evil.example", ""}) {
    nlohmann::json unknown = refusal("open_failed", "Ce lien n'existe pas.");
    unknown["reason"] = "unknown_link";
    EXPECT_EQ(err("open_link", {{"target", target}}), unknown) << target;
  }
  EXPECT_TRUE(platform_.inspect()["links"].empty());

  // From here on every open fails with this system text. The refusal puts the text after a French
  // lead-in and ends it with a period.
  platform_.fail_open("aucun navigateur n'est choisi pour ouvrir les liens");
  // The refusal names its situation for the page's words; the system's description goes beside.
  nlohmann::json no_browser = refusal("open_failed", "Le lien n'a pas pu s'ouvrir : aucun navigateur n'est choisi pour ouvrir les liens.");
  no_browser["reason"] = "no_browser";
  EXPECT_EQ(err("open_link", {{"target", "repository"}}), no_browser);
  // A different system text is classed as unreadable.
  platform_.fail_open("adresse illisible");
  EXPECT_EQ(err("open_link", {{"target", "repository"}})["reason"], "unreadable");
  // A launch that failed without the system's words is told by its situation, not by French words
  // that would reach a page in English.
  platform_.fail_open(std::string(kLaunchedSilently));
  nlohmann::json silent = err("open_link", {{"target", "repository"}});
  // A silent launch has no detail, so no French text is passed on as if it came from the system.
  EXPECT_EQ(std::make_pair(silent["reason"], silent.contains("detail")), std::make_pair(nlohmann::json("link_silent"), false));
  platform_.fail_open("Failed to execute child process");
  nlohmann::json failed = err("open_link", {{"target", "repository"}});
  // Any other system text is classed as link_failed and is kept as the detail.
  EXPECT_EQ(std::make_pair(failed["reason"], failed["detail"]), std::make_pair(nlohmann::json("link_failed"), nlohmann::json("Failed to execute child process")));
  // A missing target is a plain string, like the unreadable drafts.
  EXPECT_TRUE(err("open_link").is_string());
}

TEST_F(FeedbackCommands, AboutTexts) {
  // system_info answers an object whose only member is os.
  nlohmann::json info = ok("system_info");
  ASSERT_TRUE(info.is_object());
  EXPECT_EQ(info.size(), 1u);
  EXPECT_EQ(info["os"], os_version_text());
  EXPECT_FALSE(info["os"].get<std::string>().empty());
  // With no language given, notice_text answers in French, the same as "fr".
  EXPECT_EQ(ok("notice_text"), notice_text(NoticeLanguage::french));
  EXPECT_EQ(ok("notice_text", {{"language", "en"}}), notice_text(NoticeLanguage::english));
  EXPECT_EQ(ok("notice_text", {{"language", "fr"}}), notice_text(NoticeLanguage::french));
}

}  // namespace
}  // namespace pendro
