// Writing the JSON text that leaves the program (answers, rejections, events, the driver's lines).
// A text that is not UTF-8 (a row written by another program sharing the database) is written
// with U+FFFD in place of its bad bytes: writing never throws on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pendro {

std::string wire_text(const nlohmann::json& value);
std::string wire_text(const nlohmann::ordered_json& value);
// Every character past ASCII escaped, for a literal inside a script.
std::string wire_ascii_text(const nlohmann::json& value);
// A JSON string holding `text`.
std::string wire_string(std::string_view text);

// Outside input quoted in a message: valid UTF-8, at most `max_bytes` of it, then "…" when cut.
std::string quoted_excerpt(std::string_view text, std::size_t max_bytes = 80);

}  // namespace pendro
