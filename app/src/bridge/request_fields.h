// Reading a request object argument (`request` of project_create, parent_edit, add_entry, ...):
// members by name, or, where the command allows it, an array holding them in their order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pendro {

class CommandContext;

class RequestFields {
 public:
  // `names` in their documented order; `array_form` accepts [v1, v2, ...] in that order.
  RequestFields(const CommandContext& ctx, std::string_view key, std::initializer_list<std::string_view> names,
                bool array_form);

  // Absent or null: none. A value of another type throws the plain-text argument error.
  std::optional<std::string> opt_text(std::string_view name) const;
  std::optional<std::int64_t> opt_integer(std::string_view name) const;
  // Absent: the fallback; null or another type is refused.
  std::string text_or(std::string_view name, std::string fallback) const;
  std::int64_t integer_or(std::string_view name, std::int64_t fallback) const;
  std::vector<std::string> texts_or_empty(std::string_view name) const;

 private:
  // The member's value, or nullptr when absent (null is returned as it is).
  const nlohmann::json* find(std::string_view name) const;
  [[noreturn]] void refuse(std::string_view name, std::string_view expected, const nlohmann::json& value) const;

  const CommandContext& ctx_;
  std::string key_;
  std::vector<std::string_view> names_;
  const nlohmann::json& request_;
};

}  // namespace pendro
