/*
 * Reads a command's arguments out of the page's JSON object. Each typed reader goes through
 * required or optional, and a missing key or wrong type becomes an ArgumentError worded by
 * argument_error with the command's name from the spec. Null counts as absent for the optional
 * readers only; a required key holding null is present and fails its type check instead.
 */
#include "bridge/command.h"

#include <limits>

namespace pendro {

// Unsigned is tested first because a parsed non-negative integer is stored as unsigned.
// 9223372036854775808 exceeds the signed maximum and yields nothing, and a float such as 15.0 is
// neither kind.
std::optional<std::int64_t> json_int64(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

ArgumentError CommandContext::bad_argument(std::string_view key, std::string_view why) const {
  return argument_error(spec.name, key, why);
}

const nlohmann::json& CommandContext::required(std::string_view key) const {
  if (args.is_object()) {
    auto it = args.find(key);
    if (it != args.end()) return *it;
  }
  // The wording repeats the command inside the reason: "invalid args `id` for command `stop`:
  // command stop missing required key id".
  throw bad_argument(key, "command " + std::string(spec.name) + " missing required key " + std::string(key));
}

const nlohmann::json* CommandContext::optional(std::string_view key) const {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string CommandContext::text(std::string_view key) const {
  const auto& value = required(key);
  if (!value.is_string()) throw bad_argument(key, "invalid type: " + std::string(value.type_name()) + ", expected a string");
  return value.get<std::string>();
}

std::optional<std::string> CommandContext::opt_text(std::string_view key) const {
  const auto* value = optional(key);
  if (!value) return std::nullopt;
  if (!value->is_string()) throw bad_argument(key, "invalid type: " + std::string(value->type_name()) + ", expected a string");
  return value->get<std::string>();
}

std::int64_t CommandContext::integer(std::string_view key) const {
  const auto& value = required(key);
  auto number = json_int64(value);
  if (!number) throw bad_argument(key, "invalid type: " + std::string(value.type_name()) + ", expected i64");
  return *number;
}

std::optional<std::int64_t> CommandContext::opt_integer(std::string_view key) const {
  const auto* value = optional(key);
  if (!value) return std::nullopt;
  auto number = json_int64(*value);
  if (!number) throw bad_argument(key, "invalid type: " + std::string(value->type_name()) + ", expected i64");
  return number;
}

bool CommandContext::boolean(std::string_view key) const {
  const auto& value = required(key);
  if (!value.is_boolean()) throw bad_argument(key, "invalid type: " + std::string(value.type_name()) + ", expected a boolean");
  return value.get<bool>();
}

}  // namespace pendro
