#include "bridge/bridge_error.h"

#include <cstdio>

namespace pendro {
namespace {

std::string debug_quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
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
