/*
 * Wraps the one request argument taken from the command context and reads its fields by name, from
 * an object or, when array_form allows, from an array by position in names. find resolves a name
 * to its value or nullptr; each reader then checks the type and calls refuse, which throws the
 * context's bad_argument naming both the request key and the field.
 */
#include "bridge/request_fields.h"

#include <algorithm>

#include "bridge/command.h"

namespace pendro {

RequestFields::RequestFields(const CommandContext& ctx, std::string_view key,
                             std::initializer_list<std::string_view> names, bool array_form)
    : ctx_(ctx), key_(key), names_(names), request_(ctx.required(key)) {
  // An array longer than names is refused: with names {name, color}, ["A","red",1] has an element
  // that belongs to no field.
  bool readable = request_.is_object() || (array_form && request_.is_array() && request_.size() <= names_.size());
  if (!readable) {
    throw ctx_.bad_argument(key_, "invalid type: " + std::string(request_.type_name()) + ", expected a request object");
  }
}

const nlohmann::json* RequestFields::find(std::string_view name) const {
  if (request_.is_object()) {
    auto it = request_.find(name);
    return it == request_.end() ? nullptr : &*it;
  }
  // A name not in names gives position names_.size(), which the constructor keeps at or above
  // request_.size(), so it reads as absent.
  auto position = std::find(names_.begin(), names_.end(), name) - names_.begin();
  if (static_cast<std::size_t>(position) >= request_.size()) return nullptr;
  return &request_[static_cast<std::size_t>(position)];
}

void RequestFields::refuse(std::string_view name, std::string_view expected, const nlohmann::json& value) const {
  throw ctx_.bad_argument(key_, "field `" + std::string(name) + "`: invalid type: " + std::string(value.type_name()) +
                                    ", expected " + std::string(expected));
}

std::optional<std::string> RequestFields::opt_text(std::string_view name) const {
  const auto* value = find(name);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) refuse(name, "a string", *value);
  return value->get<std::string>();
}

std::optional<std::int64_t> RequestFields::opt_integer(std::string_view name) const {
  const auto* value = find(name);
  if (!value || value->is_null()) return std::nullopt;
  auto number = json_int64(*value);
  // Whatever json_int64 does not accept as a 64-bit integer is refused as not i64.
  if (!number) refuse(name, "i64", *value);
  return number;
}

std::string RequestFields::text_or(std::string_view name, std::string fallback) const {
  const auto* value = find(name);
  // Only absence gives the fallback; an explicit null reaches the type check and is refused.
  if (!value) return fallback;
  if (!value->is_string()) refuse(name, "a string", *value);
  return value->get<std::string>();
}

std::int64_t RequestFields::integer_or(std::string_view name, std::int64_t fallback) const {
  const auto* value = find(name);
  if (!value) return fallback;
  auto number = json_int64(*value);
  if (!number) refuse(name, "i64", *value);
  return *number;
}

std::vector<std::string> RequestFields::texts_or_empty(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return {};
  if (!value->is_array()) refuse(name, "a sequence", *value);
  std::vector<std::string> texts;
  // Every element must be a string; the first that is not refuses the whole field.
  for (const auto& item : *value) {
    if (!item.is_string()) refuse(name, "a string", item);
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

}  // namespace pendro
