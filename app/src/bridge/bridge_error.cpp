/*
 * Turns rejections into what leaves the bridge: a CoreError becomes a BridgeError whose quoted
 * values are cut to 1000 bytes, and a BridgeError becomes either the ordered JSON object the page
 * reads (refusal facts nested inside) or a one-line debug text for standard error. It also builds
 * the uniform argument-refusal text and the error for stepping past the last representable date.
 */
#include "bridge/bridge_error.h"

#include <cstdio>

#include "bridge/wire_text.h"
#include "text/unicode.h"

namespace pendro {
namespace {

std::string debug_quoted(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    Utf8Char c = utf8_char_at(text, at);
    switch (c.code) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // C1 controls too (U+0085 breaks a line in some terminals): the record stays on one line.
        if (c.valid && is_control(c.code)) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c.code));
          out += buf;
        } else {
          out.append(text, at, c.length);
        }
    }
    at += c.length;
  }
  out += '"';
  return out;
}

}  // namespace

// Only when a quoted value exceeds 1000 bytes is the message rebuilt: a new CoreError of the same
// kind, made from both values' excerpts, supplies the message, while the code and the facts still
// come from the original error unchanged.
BridgeError bridge_error_from_core(const CoreError& error) {
  // The values a message quotes may be outside input of any length (a date, an ID, a setting):
  // only their start is quoted.
  constexpr std::size_t kQuotedMaxBytes = 1000;
  if (error.first().size() <= kQuotedMaxBytes && error.second().size() <= kQuotedMaxBytes) {
    return BridgeError(std::string(error.code()), error.message()).with_facts(error.facts());
  }
  CoreError cut(error.kind(), quoted_excerpt(error.first(), kQuotedMaxBytes),
                quoted_excerpt(error.second(), kQuotedMaxBytes));
  return BridgeError(std::string(error.code()), cut.message()).with_facts(error.facts());
}

nlohmann::ordered_json bridge_error_to_json(const BridgeError& error) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["code"] = error.code();
  out["message"] = error.message();
  if (error.path()) out["path"] = *error.path();
  if (error.reason()) out["reason"] = *error.reason();
  if (error.detail()) out["detail"] = *error.detail();
  if (error.facts()) out["facts"] = refusal_facts_json(*error.facts());
  return out;
}

// Each member appears only when its fact is set, and "rule" only when it is non-empty; "entry" and
// "restored" share the same five-member shape.
nlohmann::ordered_json refusal_facts_json(const RefusalFacts& facts) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  if (!facts.rule.empty()) out["rule"] = facts.rule;
  auto entry_json = [](const MetEntry& e) {
    return nlohmann::ordered_json{{"id", e.id}, {"lot", e.lot}, {"start", e.start}, {"end", e.end}, {"open", e.open}};
  };
  if (facts.entry) out["entry"] = entry_json(*facts.entry);
  if (facts.pause) out["pause"] = {{"id", facts.pause->id}, {"start", facts.pause->start}, {"end", facts.pause->end}};
  if (facts.bound) out["bound"] = *facts.bound;
  if (facts.at) out["at"] = *facts.at;
  if (facts.now) out["now"] = *facts.now;
  if (facts.restored) out["restored"] = entry_json(*facts.restored);
  if (facts.free) out["free"] = {{"start", facts.free->start}, {"end", facts.free->end}};
  if (facts.name) out["name"] = *facts.name;
  if (facts.folder) out["folder"] = *facts.folder;
  if (facts.project) out["project"] = *facts.project;
  if (facts.archived) out["archived"] = *facts.archived;
  if (facts.held) out["held"] = *facts.held;
  return out;
}

// Both parts go through debug_quoted, so a message holding line breaks still prints as one line.
std::string bridge_error_debug(const BridgeError& error) {
  return "BridgeError { code: " + debug_quoted(error.code()) + ", message: " + debug_quoted(error.message()) + " }";
}

ArgumentError argument_error(std::string_view command, std::string_view key, std::string_view why) {
  return ArgumentError("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                       "`: " + std::string(why));
}

CoreError date_out_of_range() { return internal_error("date hors limites"); }

}  // namespace pendro
