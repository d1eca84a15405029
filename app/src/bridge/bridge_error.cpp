#include "bridge/bridge_error.h"

#include <cstdio>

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

BridgeError bridge_error_from_core(const CoreError& error) {
  return BridgeError(std::string(error.code()), error.message());
}

nlohmann::ordered_json bridge_error_to_json(const BridgeError& error) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["code"] = error.code();
  out["message"] = error.message();
  return out;
}

std::string bridge_error_debug(const BridgeError& error) {
  return "BridgeError { code: " + debug_quoted(error.code()) + ", message: " + debug_quoted(error.message()) + " }";
}

CoreError date_out_of_range() { return internal_error("date hors limites"); }

}  // namespace pendro
