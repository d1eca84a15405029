// Issue reports (an idea or a bug) written in the page and posted to the maker's service.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/feedback_config.h"
#include "services/report_http.h"

namespace pendro {

// What the page sends as `draft`.
struct Draft {
  std::string kind;  // "idea" or "bug"
  std::string title;
  std::string message;
  std::optional<std::string> email;
  std::optional<std::string> version;
  bool include_system = false;
};

// Reads the page's draft; a required member missing or of the wrong type gives the description
// of the fault (the command turns it into its plain-text refusal).
std::optional<Draft> read_draft(const nlohmann::json& value, std::string& why);

// A plausible reply address: one "@" not in first place, no white space, a dotted domain that
// does not begin with "." and an address that does not end with ".".
bool check_report_email(std::string_view text);

// The body posted to the service, members in the order type, title, description, zone, version,
// os, email (absent ones left out). Throws BridgeError report_invalid naming the refused member
// ("type", "title", "description", "email").
nlohmann::ordered_json issue_body(const Draft& draft, const std::string& os);

// The fields the service refused in an answer 400 ({"issues": [text, ...]}), or none when the body
// is not of that form.
std::optional<std::vector<std::string>> read_invalid_answer(std::string_view body);

// Nothing for an answer 201; otherwise throws the BridgeError the answer (or its absence) stands
// for: report_invalid, report_no_key, report_rate, report_unavailable, report_offline.
void check_report_answer(const std::optional<HttpAnswer>& answer);

// Posts a report (or refuses it) from start to end. `post` sends the request; the program passes
// http_post, tests may pass their own.
using HttpPoster = std::function<std::optional<HttpAnswer>(const HttpPost&)>;
void send_report(const Draft& draft, const FeedbackConfig& config, const std::string& os,
                 const HttpPoster& post = http_post);

}  // namespace pendro
