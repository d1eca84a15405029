// The three commands that run at once on the calling (main) thread and never touch the database.
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.h"
#include "commands/shell_handlers.h"
#include "platform/platform.h"

namespace pendro {
namespace {

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for anything unexpected).
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

char32_t decode_at(std::string_view text, std::size_t pos, std::size_t length) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  switch (length) {
    case 2: return ((byte(0) & 0x1f) << 6) | (byte(1) & 0x3f);
    case 3: return ((byte(0) & 0x0f) << 12) | ((byte(1) & 0x3f) << 6) | (byte(2) & 0x3f);
    case 4: return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3f) << 12) | ((byte(2) & 0x3f) << 6) | (byte(3) & 0x3f);
    default: return byte(0);
  }
}

std::string_view trim_unicode_space(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = sequence_length(static_cast<unsigned char>(text[0]));
    if (length > text.size() || !is_unicode_space(decode_at(text, 0, length))) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    // Walk back to the lead byte of the last character.
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) --start;
    std::size_t length = text.size() - start;
    if (sequence_length(static_cast<unsigned char>(text[start])) != length ||
        !is_unicode_space(decode_at(text, start, length))) {
      break;
    }
    text.remove_suffix(length);
  }
  return text;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rgb" or "#rrggbb", blanks around allowed.
std::optional<Rgb> parse_hex_color(std::string_view text) {
  std::string_view trimmed = trim_unicode_space(text);
  if (trimmed.empty() || trimmed[0] != '#') return std::nullopt;
  std::string_view digits = trimmed.substr(1);
  if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
  int values[6];
  for (std::size_t i = 0; i < digits.size(); ++i) {
    values[i] = hex_value(digits[i]);
    if (values[i] < 0) return std::nullopt;
  }
  if (digits.size() == 3) {
    return Rgb{static_cast<std::uint8_t>(values[0] * 17), static_cast<std::uint8_t>(values[1] * 17),
               static_cast<std::uint8_t>(values[2] * 17)};
  }
  return Rgb{static_cast<std::uint8_t>(values[0] * 16 + values[1]), static_cast<std::uint8_t>(values[2] * 16 + values[3]),
             static_cast<std::uint8_t>(values[4] * 16 + values[5])};
}

}  // namespace

nlohmann::ordered_json cmd_set_window_background(CommandContext& ctx) {
  std::string color = ctx.text("color");
  auto rgb = parse_hex_color(color);
  if (!rgb) throw ArgumentError("couleur illisible : " + color);
  ctx.app.platform.set_window_background(*rgb);
  return nullptr;
}

nlohmann::ordered_json cmd_request_notification_permission(CommandContext& ctx) {
  ctx.app.platform.request_notification_authorization();
  return nullptr;
}

nlohmann::ordered_json cmd_tray_language(CommandContext& ctx) {
  ctx.app.tray_english = ctx.text("code") == "en";
  return nullptr;
}

}  // namespace pendro
