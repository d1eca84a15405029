// Which of the shell's own operations a page may call. Pendro's 63 commands are not in here: any
// page of the program may call them. Shell operations are keyed "plugin:<add-on>|<operation>".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pendro {

inline constexpr std::string_view kPopoverLabel = "popover";

// The granted keys, sorted, each once.
std::span<const std::string_view> granted_shell_operations();

// True when a page of the window `window_label`, served from the program's own origin
// (`local_origin`), may run the shell operation `key`.
bool shell_operation_granted(std::string_view window_label, std::string_view key, bool local_origin);

// The plain-text refusal the page receives for a key outside the grant.
std::string refusal_text(std::string_view key);

}  // namespace pendro
