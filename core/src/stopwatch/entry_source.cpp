/*
 * Converts entry sources to and from their stored texts. Unmatched text parses to no source, and
 * an enum value outside the three prints as manual.
 */
#include "stopwatch/entry_source.h"

namespace pendro {

std::string_view source_text(EntrySource source) noexcept {
  switch (source) {
    case EntrySource::manual:
      return "manual";
    case EntrySource::claude_code:
      return "claude-code";
    case EntrySource::claude_desktop:
      return "claude-desktop";
  }
  return "manual";
}

std::optional<EntrySource> parse_source(std::string_view text) noexcept {
  if (text == "manual") return EntrySource::manual;
  if (text == "claude-code") return EntrySource::claude_code;
  if (text == "claude-desktop") return EntrySource::claude_desktop;
  return std::nullopt;
}

}  // namespace pendro
