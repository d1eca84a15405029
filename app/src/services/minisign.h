// Ed25519 signatures in minisign's format (libsodium): the two-line public-key file, the
// four-line signature file, and checking a file against them. The update feed carries both as
// the Base64 of their text.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pendro {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// Standard Base64 (with padding), as minisign and the feed write it.
std::string base64_encode(std::string_view bytes);
std::optional<std::string> base64_decode(std::string_view text);

// The key of a public-key file's text ("untrusted comment: ..." then the key line), or none.
std::optional<MinisignPublicKey> parse_public_key_file(std::string_view text);
// The key of the updater's setting: the Base64 of a public-key file's text.
std::optional<MinisignPublicKey> parse_public_key_setting(std::string_view base64_text);
// The key id as minisign prints it (16 upper-case hexadecimal digits).
std::string key_id_hex(const std::array<std::uint8_t, 8>& key_id);

enum class SignatureCheck {
  valid,
  unreadable,  // not a minisign signature file
  other_key,   // made with another key
  mismatch,    // the file or the trusted comment is not what was signed
  no_file,     // the file cannot be read
};

// BLAKE2b-512 of the file, as minisign prehashes what it signs; none when it cannot be read.
std::optional<std::array<std::uint8_t, 64>> minisign_prehash(const std::filesystem::path& file);

// Checks `file` against a signature file's text (both signature lines, the trusted comment
// included), for prehashed ("ED") and legacy ("Ed") signatures.
SignatureCheck verify_file_signature(const std::filesystem::path& file, std::string_view signature_file_text,
                                     const MinisignPublicKey& key);

}  // namespace pendro
