#include "bridge/argument_text.h"

#include <algorithm>
#include <memory>
#include <set>

#include "bridge/wire_text.h"

namespace pendro {
namespace {

using Event = nlohmann::json::parse_event_t;

// Follows the reading: refuses depth past the limit, notes the first member named twice.
class Watch {
 public:
  bool on(int depth, Event event, nlohmann::json& parsed) {
    if (depth > kArgumentDepthLimit) {
      throw ArgumentError("arguments illisibles : plus de " + std::to_string(kArgumentDepthLimit) +
                          " niveaux d'imbrication");
    }
    if (event == Event::object_start) {
      open_.push_back({});
    } else if (event == Event::object_end) {
      if (!open_.empty()) open_.pop_back();
    } else if (event == Event::key && !open_.empty()) {
      Level& level = open_.back();
      level.key = parsed.get<std::string>();
      if (!level.keys.insert(level.key).second && duplicate_.empty()) {
        for (const Level& outer : open_) duplicate_.push_back(outer.key);
      }
    }
    return true;
  }
  std::vector<std::string> duplicate() const { return duplicate_; }

 private:
  struct Level {
    std::set<std::string> keys;
    std::string key;  // the member being read
  };
  // Objects inside arrays keep the name of the member holding the array.
  std::vector<Level> open_;
  std::vector<std::string> duplicate_;
};

// The parser's own text names the place of the fault and quotes the input read so far: keep the
// place, cut the quote.
std::string parse_failure(const nlohmann::json::exception& e) {
  std::string what = e.what();
  constexpr std::string_view kQuote = "; last read: '";
  auto at = what.find(kQuote);
  if (at == std::string::npos) return quoted_excerpt(what, 200);
  std::string read = what.substr(at + kQuote.size());
  if (!read.empty() && read.back() == '\'') read.pop_back();
  return quoted_excerpt(what.substr(0, at), 200) + std::string(kQuote) + quoted_excerpt(read, 40) + "'";
}

}  // namespace

ArgumentText read_argument_text(std::string_view text) {
  if (auto nul = text.find('\0'); nul != std::string_view::npos) {
    // The parser would take it for the end of the text and read only what comes before.
    throw ArgumentError("arguments illisibles : octet nul à la position " + std::to_string(nul));
  }
  auto watch = std::make_shared<Watch>();
  ArgumentText out;
  try {
    out.value = nlohmann::json::parse(text, [watch](int depth, Event event, nlohmann::json& parsed) {
      return watch->on(depth, event, parsed);
    });
  } catch (const nlohmann::json::exception& e) {
    throw ArgumentError("arguments illisibles : " + parse_failure(e));
  }
  out.duplicate = watch->duplicate();
  return out;
}

namespace {

// The longest text in a value, member names included.
std::size_t longest_text(const nlohmann::json& value, int depth) {
  if (value.is_string()) return value.get_ref<const std::string&>().size();
  std::size_t longest = 0;
  if (depth >= kArgumentDepthLimit) return longest;
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) longest = std::max({longest, key.size(), longest_text(item, depth + 1)});
  } else if (value.is_array()) {
    for (const auto& item : value) longest = std::max(longest, longest_text(item, depth + 1));
  }
  return longest;
}

}  // namespace

void check_argument_texts(std::string_view command, const nlohmann::json& args) {
  if (!args.is_object()) return;
  for (const auto& [key, value] : args.items()) {
    std::size_t longest = std::max(key.size(), longest_text(value, 1));
    if (longest > kArgumentTextMaxBytes) {
      throw argument_error(command, quoted_excerpt(key, 80),
                           "a text of " + std::to_string(longest) + " bytes, at most " +
                               std::to_string(kArgumentTextMaxBytes));
    }
  }
}

ArgumentError duplicate_member_error(std::string_view command, const std::vector<std::string>& path) {
  if (path.empty()) return ArgumentError("arguments illisibles");
  std::string field = quoted_excerpt(path.back(), 80);
  return argument_error(command, quoted_excerpt(path.front(), 80), "duplicate field `" + field + "`");
}

}  // namespace pendro
