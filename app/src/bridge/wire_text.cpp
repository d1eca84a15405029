/*
 * Serializes JSON compactly (indent -1) with the replace error handler, so invalid UTF-8 inside
 * strings comes out as U+FFFD instead of throwing. One variant also escapes every non-ASCII
 * character.
 */
#include "bridge/wire_text.h"

#include "text/unicode.h"

namespace pendro {

std::string wire_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string wire_text(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string wire_ascii_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string wire_string(std::string_view text) { return wire_text(nlohmann::json(std::string(text))); }

std::string quoted_excerpt(std::string_view text, std::size_t max_bytes) {
  // Measured before cutting, so "…" is added only when bytes were dropped; e.g. 100 bytes with max
  // 80 keeps 80 and appends it.
  const bool cut = text.size() > max_bytes;
  // Bad bytes, and a character cut in two, become U+FFFD.
  std::string clean = lossy_utf8(text.substr(0, max_bytes));
  return cut ? clean + "…" : clean;
}

}  // namespace pendro
