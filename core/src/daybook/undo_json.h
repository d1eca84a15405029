// Reading the undo log's stored JSON: integers as the log understands them, and value equality.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pendro::undo_json {

// A number without fraction that fits a signed 64-bit integer.
std::optional<std::int64_t> as_int(const nlohmann::json& value);
// The member `name` of an object as such an integer; none for a missing member or a non-object.
std::optional<std::int64_t> int_member(const nlohmann::json& object, std::string_view name);
// Equal as JSON values, except that an integer never equals a real number.
bool same_value(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace pendro::undo_json
