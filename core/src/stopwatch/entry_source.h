// Who launched an entry: the user, or the assistant through one of its two doors.
#pragma once

#include <optional>
#include <string_view>

namespace pendro {

enum class EntrySource { manual, claude_code, claude_desktop };

// "manual", "claude-code", "claude-desktop": the stored and sent texts.
std::string_view source_text(EntrySource source) noexcept;
// Exact and case-sensitive; anything else (the empty text included) is no source.
std::optional<EntrySource> parse_source(std::string_view text) noexcept;

}  // namespace pendro
