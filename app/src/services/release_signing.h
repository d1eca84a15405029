// The release side of minisign signatures: making a key pair and signing a bundle. Used by the
// release tool (scripts/release.sh) and by tests; the program itself only verifies.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pendro {

struct MinisignKeyPair {
  std::string secret_file;  // minisign's secret-key file, not encrypted: keep it off the repository
  std::string public_file;  // the two-line public-key file
};

MinisignKeyPair generate_minisign_key_pair();

// The text of `file`'s signature file (prehashed), or none with `error` set.
std::optional<std::string> sign_file_minisign(const std::filesystem::path& file, std::string_view secret_file_text,
                                              std::string_view trusted_comment, std::string& error);

}  // namespace pendro
