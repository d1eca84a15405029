/*
 * Turns the page's issue report into a request, and the service's answer into success or a
 * BridgeError. read_draft checks the JSON shape and fills a Draft. send_report first checks the
 * key, then has issue_body trim and bound each member into the ordered body, posts it through the
 * given poster and has check_report_answer map the status to a refusal code. A missing key or a
 * refused member throws before any request is sent.
 */
#include "services/feedback.h"

#include "bridge/bridge_error.h"
#include "bridge/wire_text.h"
#include "text/unicode.h"

namespace pendro {
namespace {

// Bounds in characters as count_chars counts them, applied to the trimmed text: a title of 2
// characters or of 121 is refused, one of 3 or 120 passes.
constexpr std::size_t kTitleMinChars = 3;
constexpr std::size_t kTitleMaxChars = 120;
constexpr std::size_t kMessageMaxChars = 10'000;
constexpr std::size_t kEmailMaxChars = 254;
constexpr std::size_t kVersionMaxChars = 30;

// Every refusal of the report's contents shares one code; `fields` carries the refused member, or
// the members the service listed.
BridgeError invalid(std::string fields) { return BridgeError("report_invalid", std::move(fields)); }

// Only letters, digits, '.', '+' and '-', 1 to 30 of them: "1.4.0-rc+2" passes, "1.4 beta" fails
// on its space, and an empty version fails at once.
bool plain_version(std::string_view version) {
  if (version.empty() || version.size() > kVersionMaxChars) return false;
  for (char c : version) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                   c == '+' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

// A key that could end the header it travels in is no key at all.
bool usable_key(std::string_view key) {
  if (is_blank(key)) return false;
  for (char c : key) {
    if (c == '\r' || c == '\n' || c == '\0') return false;
  }
  return true;
}

}  // namespace

// Each lambda sets `why` and returns false on the first fault, and the || chain stops there, so
// `why` describes the first bad member in the order kind, title, message, email, version, then
// include_system.
std::optional<Draft> read_draft(const nlohmann::json& value, std::string& why) {
  if (!value.is_object()) {
    why = "invalid type: " + std::string(value.type_name()) + ", expected struct Draft";
    return std::nullopt;
  }
  Draft draft;
  auto text = [&](const char* name, std::string& out) {
    auto it = value.find(name);
    if (it == value.end()) {
      why = std::string("missing field `") + name + "`";
      return false;
    }
    if (!it->is_string()) {
      why = std::string("invalid type for `") + name + "`: " + it->type_name() + ", expected a string";
      return false;
    }
    out = it->get<std::string>();
    return true;
  };
  auto opt_text = [&](const char* name, std::optional<std::string>& out) {
    auto it = value.find(name);
    // An absent or null member leaves the optional empty rather than failing the draft.
    if (it == value.end() || it->is_null()) return true;
    if (!it->is_string()) {
      why = std::string("invalid type for `") + name + "`: " + it->type_name() + ", expected a string or null";
      return false;
    }
    out = it->get<std::string>();
    return true;
  };
  if (!text("kind", draft.kind) || !text("title", draft.title) || !text("message", draft.message) ||
      !opt_text("email", draft.email) || !opt_text("version", draft.version)) {
    return std::nullopt;
  }
  // Unlike the optional texts, include_system must be present and a real JSON boolean: 0 or "true"
  // is refused.
  auto system = value.find("include_system");
  if (system == value.end() || !system->is_boolean()) {
    why = system == value.end() ? "missing field `include_system`"
                                : std::string("invalid type for `include_system`: ") + system->type_name() +
                                      ", expected a boolean";
    return std::nullopt;
  }
  draft.include_system = system->get<bool>();
  return draft;
}

bool check_report_email(std::string_view text) {
  std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0) return false;
  // Decoded one UTF-8 character at a time, so white space outside ASCII is caught as well as
  // spaces and tabs.
  for (std::size_t i = 0; i < text.size();) {
    Utf8Char c = utf8_char_at(text, i);
    if (is_white_space(c.code)) return false;
    i += c.length;
  }
  std::string_view domain = text.substr(at + 1);
  if (domain.find('.') == std::string_view::npos || domain.starts_with('.')) return false;
  if (text.ends_with('.')) return false;
  return domain.find('@') == std::string_view::npos;
}

nlohmann::ordered_json issue_body(const Draft& draft, const std::string& os) {
  if (draft.kind != "idea" && draft.kind != "bug") throw invalid("type");
  // The title is measured after trimming, so surrounding white space cannot carry a short title
  // past the minimum.
  std::string title = trim_white(draft.title);
  std::size_t title_chars = count_chars(title);
  if (title_chars < kTitleMinChars || title_chars > kTitleMaxChars) throw invalid("title");
  std::string description = trim_white(draft.message);
  if (description.empty() || count_chars(description) > kMessageMaxChars) throw invalid("description");
  std::optional<std::string> email;
  if (draft.email) {
    std::string trimmed = trim_white(*draft.email);
    // An email that trims to nothing is taken as no email at all, not refused.
    if (!trimmed.empty()) {
      if (count_chars(trimmed) > kEmailMaxChars || !check_report_email(trimmed)) throw invalid("email");
      email = std::move(trimmed);
    }
  }

  // ordered_json keeps insertion order, so the order of these assignments is the order of members
  // in the posted body.
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["type"] = draft.kind;
  body["title"] = title;
  body["description"] = description;
  body["zone"] = "Pendro";
  // Version and os are sent only when the user chose to include system details; otherwise both are
  // left out whatever the draft holds.
  if (draft.include_system) {
    // A version the service would not take is left out rather than failing the report.
    if (draft.version) {
      std::string version = trim_white(*draft.version);
      if (plain_version(version)) body["version"] = version;
    }
    body["os"] = os;
  }
  if (email) body["email"] = *email;
  return body;
}

std::optional<std::vector<std::string>> read_invalid_answer(std::string_view body) {
  // Parsing with exceptions turned off yields a discarded value for malformed text instead of
  // throwing.
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  auto issues = parsed.find("issues");
  if (issues == parsed.end() || !issues->is_array()) return std::nullopt;
  std::vector<std::string> fields;
  for (const auto& field : *issues) {
    // A single non-string entry voids the whole list, so the caller falls back to an empty field
    // text.
    if (!field.is_string()) return std::nullopt;
    fields.push_back(field.get<std::string>());
  }
  return fields;
}

void check_report_answer(const std::optional<HttpAnswer>& answer) {
  if (!answer) throw BridgeError("report_offline", "");
  switch (answer->status) {
    case 201:
      return;
    case 400: {
      std::string fields;
      // Refused fields are joined with ", ": ["title", "email"] gives "title, email"; a body not
      // of the expected form leaves the text empty but still throws report_invalid.
      if (auto refused = read_invalid_answer(answer->body)) {
        for (const auto& field : *refused) {
          if (!fields.empty()) fields += ", ";
          fields += field;
        }
      }
      // The page shows whatever it is told: keep the text valid for the wire.
      throw invalid(lossy_utf8(fields));
    }
    case 401:
      throw BridgeError("report_no_key", "");
    case 429:
      throw BridgeError("report_rate", "");
    default:
      // Any other status, such as 500 or 503, travels as its decimal text.
      throw BridgeError("report_unavailable", std::to_string(answer->status));
  }
}

void send_report(const Draft& draft, const FeedbackConfig& config, const std::string& os, const HttpPoster& post) {
  // The key is checked before the body, so without a usable key the answer is report_no_key
  // whatever the draft holds.
  if (!usable_key(config.report_key)) throw BridgeError("report_no_key", "");
  nlohmann::ordered_json body = issue_body(draft, os);
  // report_service carries no trailing slash (feedback_config strips them), so the path joins with
  // a single '/'.
  HttpPost request{
      .url = config.report_service + "/v1/issues",
      .headers = {"x-project-key: " + config.report_key, "Content-Type: application/json"},
      .body = wire_text(body),
      .connect_timeout_seconds = config.connect_timeout_seconds,
      .timeout_seconds = config.timeout_seconds,
  };
  check_report_answer(post(request));
}

}  // namespace pendro
