// The three commands that run at once on the calling (main) thread and never touch the database.
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.h"
#include "commands/shell_handlers.h"
#include "platform/platform.h"
#include "text/unicode.h"

namespace pendro {
namespace {

// Maps one hex digit of either case to 0–15, and any other character to -1, which parse_hex_color
// treats as a refusal of the whole colour.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rgb" or "#rrggbb", blanks around allowed.
std::optional<Rgb> parse_hex_color(std::string_view text) {
  // Blanks are trimmed first, so the '#' must be the first character left; an empty or all-blank
  // text is refused.
  std::string trimmed = trim_white(text);
  if (trimmed.empty() || trimmed[0] != '#') return std::nullopt;
  std::string_view digits = std::string_view(trimmed).substr(1);
  if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
  // The size check above limits the digits to 3 or 6, so six slots always suffice.
  int values[6];
  for (std::size_t i = 0; i < digits.size(); ++i) {
    values[i] = hex_value(digits[i]);
    if (values[i] < 0) return std::nullopt;
  }
  // In the short form each digit stands for a doubled one, hence times 17: "#f80" gives 15*17=255,
  // 8*17=136 and 0, the same colour as "#ff8800".
  if (digits.size() == 3) {
    return Rgb{static_cast<std::uint8_t>(values[0] * 17), static_cast<std::uint8_t>(values[1] * 17),
               static_cast<std::uint8_t>(values[2] * 17)};
  }
  // In the long form each pair is high*16+low: "#1a2b3c" gives 1*16+10=26, 2*16+11=43 and
  // 3*16+12=60.
  return Rgb{static_cast<std::uint8_t>(values[0] * 16 + values[1]), static_cast<std::uint8_t>(values[2] * 16 + values[3]),
             static_cast<std::uint8_t>(values[4] * 16 + values[5])};
}

}  // namespace

nlohmann::ordered_json cmd_set_window_background(CommandContext& ctx) {
  std::string color = ctx.text("color");
  auto rgb = parse_hex_color(color);
  // An unreadable colour raises ArgumentError with the received text, and the window is left
  // unchanged.
  if (!rgb) throw ArgumentError("couleur illisible : " + color);
  ctx.app.platform.set_window_background(*rgb);
  return nullptr;
}

nlohmann::ordered_json cmd_request_notification_permission(CommandContext& ctx) {
  ctx.app.platform.request_notification_authorization();
  return nullptr;
}

nlohmann::ordered_json cmd_tray_language(CommandContext& ctx) {
  // Only the exact code "en" sets the flag; any other code, including "EN" or an empty text,
  // clears it.
  ctx.app.tray_english = ctx.text("code") == "en";
  return nullptr;
}

}  // namespace pendro
