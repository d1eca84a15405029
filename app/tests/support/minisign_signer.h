// The signing side of minisign's format, in process, for the updater's tests: a key pair (the
// secret-key file as minisign writes one without a password, its checksum filled in) and prehashed
// signatures. Releases themselves are signed by Debian's minisign (scripts/release.sh).
#pragma once

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/minisign.h"

namespace pendro::testing {

struct MinisignKeyPair {
  std::string secret_file;  // the secret-key file, not encrypted
  std::string public_file;  // the two-line public-key file
};

namespace minisign_record {
// The secret-key record: algorithms, the key-derivation settings (unused here), then the key
// number, the secret key and a checksum over them.
constexpr std::size_t kSaltBytes = 32;
constexpr std::size_t kBytes = 2 + 2 + 2 + kSaltBytes + 8 + 8 + 8 + crypto_sign_SECRETKEYBYTES + 32;
constexpr std::size_t kKeyIdAt = 2 + 2 + 2 + kSaltBytes + 8 + 8;
constexpr std::size_t kSecretAt = kKeyIdAt + 8;
constexpr std::size_t kCheckAt = kSecretAt + crypto_sign_SECRETKEYBYTES;
}  // namespace minisign_record

inline MinisignKeyPair generate_minisign_key_pair() {
  using namespace minisign_record;
  if (sodium_init() < 0) return {};
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  std::string record(kBytes, '\0');
  auto* raw = reinterpret_cast<unsigned char*>(record.data());
  raw[0] = 'E', raw[1] = 'd';  // kdf "\0\0": not encrypted
  raw[4] = 'B', raw[5] = '2';
  randombytes_buf(raw + kKeyIdAt, 8);
  crypto_sign_keypair(public_key, raw + kSecretAt);
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>("Ed"), 2);
  crypto_generichash_update(&state, raw + kKeyIdAt, 8);
  crypto_generichash_update(&state, raw + kSecretAt, crypto_sign_SECRETKEYBYTES);
  crypto_generichash_final(&state, raw + kCheckAt, 32);

  std::string public_record = "Ed";
  public_record.append(reinterpret_cast<const char*>(raw + kKeyIdAt), 8);
  public_record.append(reinterpret_cast<const char*>(public_key), sizeof public_key);
  std::array<std::uint8_t, 8> key_id{};
  std::copy(raw + kKeyIdAt, raw + kKeyIdAt + 8, key_id.begin());
  return {"untrusted comment: minisign secret key " + key_id_hex(key_id) + "\n" + base64_encode(record) + "\n",
          "untrusted comment: minisign public key " + key_id_hex(key_id) + "\n" + base64_encode(public_record) + "\n"};
}

// The text of `file`'s signature file (prehashed, "ED"), made with a key from
// generate_minisign_key_pair; none when the key or the file cannot be read.
inline std::optional<std::string> sign_file_minisign(const std::filesystem::path& file, const MinisignKeyPair& pair,
                                                     std::string_view trusted_comment) {
  using namespace minisign_record;
  const std::string& text = pair.secret_file;
  std::size_t start = text.find('\n') + 1;
  auto record = base64_decode(std::string_view(text).substr(start, text.find('\n', start) - start));
  auto hash = minisign_prehash(file);
  if (!record || record->size() != kBytes || !hash) return std::nullopt;
  const auto* secret = reinterpret_cast<const unsigned char*>(record->data() + kSecretAt);
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, hash->data(), hash->size(), secret);
  std::string comment_signed(reinterpret_cast<const char*>(signature), sizeof signature);
  comment_signed.append(trusted_comment);
  unsigned char global[crypto_sign_BYTES];
  crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(comment_signed.data()),
                       comment_signed.size(), secret);

  std::string signature_record = "ED";
  signature_record.append(record->substr(kKeyIdAt, 8));
  signature_record.append(reinterpret_cast<const char*>(signature), sizeof signature);
  return "untrusted comment: signature from minisign secret key\n" + base64_encode(signature_record) + "\n" +
         "trusted comment: " + std::string(trusted_comment) + "\n" +
         base64_encode(std::string(reinterpret_cast<const char*>(global), sizeof global)) + "\n";
}

}  // namespace pendro::testing
