// Reading the JSON text of a call (the page's message, a driver line, invoke_json) within bounds:
// no text, however deep, long or badly encoded, makes the reading or its refusal fail.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/bridge_error.h"

namespace pendro {

// Deeper nesting is refused while reading, before anything copies or writes the value (each of
// those recurses once per level).
inline constexpr int kArgumentDepthLimit = 64;

struct ArgumentText {
  nlohmann::json value;
  // The first member given twice: the names of the objects holding it from the outermost, then
  // its own name; empty when there is none. The caller names it once it knows the command.
  std::vector<std::string> duplicate;
};

// Throws ArgumentError: a NUL byte, JSON that cannot be read (bytes that are not UTF-8 included;
// the text is quoted only in part), or nesting deeper than kArgumentDepthLimit.
ArgumentText read_argument_text(std::string_view text);

// No text argument is longer than this: a longer one is refused before any command counts its
// characters (a name's 120 characters, a note, a folder, a report's message all fit well within).
inline constexpr std::size_t kArgumentTextMaxBytes = 64u << 10;

// Refuses, naming the argument and the command, a text longer than kArgumentTextMaxBytes anywhere
// in the arguments (read within the depth limit).
void check_argument_texts(std::string_view command, const nlohmann::json& args);

// The refusal of a member given twice, `path` starting at the command's argument.
ArgumentError duplicate_member_error(std::string_view command, const std::vector<std::string>& path);

}  // namespace pendro
