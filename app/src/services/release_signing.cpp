/*
 * Produces minisign-compatible Ed25519 key files and prehashed signature files with libsodium.
 * generate_minisign_key_pair fills an unencrypted secret-key record at the offsets below,
 * checksums it, and Base64-encodes it and its public half, each under a comment line.
 * sign_file_minisign decodes such a secret-key file and checks its size, algorithm tags,
 * unencrypted kdf and checksum. It then signs the file's prehash, and signs that signature
 * together with the trusted comment as a second, global signature. Both functions call sodium_init
 * first and hold the secret record in a Wiped, so it is zeroed on every return.
 */
#include "services/release_signing.h"

#include <sodium.h>

#include "services/minisign.h"

namespace pendro {
namespace {

// minisign's secret-key record: algorithms, the (unused) key-derivation settings, then the key
// number, the secret key and a checksum over them.
constexpr std::size_t kSaltBytes = 32;
// Layout: signature algorithm at 0, kdf algorithm at 2, checksum algorithm at 4, the 32-byte salt
// at 6, two 8-byte kdf fields from 38, key id at 54, the 64-byte secret key at 62 and the 32-byte
// checksum at 126, for 158 bytes in all.
constexpr std::size_t kRecordBytes = 2 + 2 + 2 + kSaltBytes + 8 + 8 + 8 + crypto_sign_SECRETKEYBYTES + 32;
constexpr std::size_t kKeyIdAt = 2 + 2 + 2 + kSaltBytes + 8 + 8;
constexpr std::size_t kSecretAt = kKeyIdAt + 8;
constexpr std::size_t kCheckAt = kSecretAt + crypto_sign_SECRETKEYBYTES;

// Zeroes a secret when it goes.
struct Wiped {
  std::string bytes;
  // Runs on every return from the two functions below, early error returns included;
  // sodium_memzero is used so the clearing store is kept.
  ~Wiped() { sodium_memzero(bytes.data(), bytes.size()); }
};

// An unkeyed 32-byte crypto_generichash over the tag "Ed", the 8-byte key id and the 64-byte
// secret key, in that order; changing the order or the tag makes every existing key file fail the
// check when signing.
void key_checksum(const unsigned char* key_id, const unsigned char* secret, unsigned char out[32]) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>("Ed"), 2);
  crypto_generichash_update(&state, key_id, 8);
  crypto_generichash_update(&state, secret, crypto_sign_SECRETKEYBYTES);
  crypto_generichash_final(&state, out, 32);
}

}  // namespace

MinisignKeyPair generate_minisign_key_pair() {
  // If libsodium cannot start, both files come back as empty strings.
  if (sodium_init() < 0) return {};
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  Wiped record{std::string(kRecordBytes, '\0')};
  auto* raw = reinterpret_cast<unsigned char*>(record.bytes.data());
  // The salt and both kdf fields stay zero from the string's construction.
  raw[0] = 'E', raw[1] = 'd';  // kdf "\0\0": not encrypted
  // The checksum algorithm tag, which signing checks at offset 4.
  raw[4] = 'B', raw[5] = '2';
  randombytes_buf(raw + kKeyIdAt, 8);
  // The secret key is written straight into the record, so here it lives only in the Wiped buffer;
  // the public half stays on the stack.
  crypto_sign_keypair(public_key, raw + kSecretAt);
  // Written last because it covers the key id and the secret key set just above.
  key_checksum(raw + kKeyIdAt, raw + kSecretAt, raw + kCheckAt);

  // The public record is "Ed", the same key id and the 32-byte public key: 42 bytes before Base64.
  std::string public_record = "Ed";
  public_record.append(reinterpret_cast<const char*>(raw + kKeyIdAt), 8);
  public_record.append(reinterpret_cast<const char*>(public_key), sizeof public_key);
  std::array<std::uint8_t, 8> key_id{};
  std::copy(raw + kKeyIdAt, raw + kKeyIdAt + 8, key_id.begin());

  MinisignKeyPair pair;
  pair.secret_file = "untrusted comment: minisign secret key " + key_id_hex(key_id) + "\n" +
                     base64_encode(record.bytes) + "\n";
  pair.public_file = "untrusted comment: minisign public key " + key_id_hex(key_id) + "\n" +
                     base64_encode(public_record) + "\n";
  return pair;
}

std::optional<std::string> sign_file_minisign(const std::filesystem::path& file, std::string_view secret_file_text,
                                              std::string_view trusted_comment, std::string& error) {
  if (sodium_init() < 0) {
    error = "libsodium cannot start";
    return std::nullopt;
  }
  // The trusted comment must fit on its one line, because the global signature covers its exact
  // bytes.
  if (trusted_comment.find('\n') != std::string_view::npos) {
    error = "the trusted comment holds a line break";
    return std::nullopt;
  }
  // Only the second line is read: the first must be an untrusted comment, anything after the
  // second line is ignored, and a CR left by CRLF line ends is dropped before decoding.
  std::size_t first_end = secret_file_text.find('\n');
  if (first_end == std::string_view::npos || !secret_file_text.starts_with("untrusted comment: ")) {
    error = "not a minisign secret key";
    return std::nullopt;
  }
  std::string_view line = secret_file_text.substr(first_end + 1);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  auto decoded = base64_decode(line);
  if (!decoded) {
    error = "not a minisign secret key";
    return std::nullopt;
  }
  Wiped record{std::move(*decoded)};
  auto* raw = reinterpret_cast<unsigned char*>(record.bytes.data());
  // Checked before any offset is used, so a short record is never read past its end.
  if (record.bytes.size() != kRecordBytes || record.bytes.compare(0, 2, "Ed") != 0 ||
      record.bytes.compare(4, 2, "B2") != 0) {
    error = "not a minisign Ed25519 secret key";
    return std::nullopt;
  }
  if (raw[2] != 0 || raw[3] != 0) {
    error = "the secret key is password-protected: give an unencrypted key (minisign -G -W)";
    return std::nullopt;
  }
  unsigned char check[32];
  key_checksum(raw + kKeyIdAt, raw + kSecretAt, check);
  // Compared in constant time; a mismatch means a damaged or altered key.
  if (sodium_memcmp(check, raw + kCheckAt, 32) != 0) {
    error = "the secret key's checksum does not match";
    return std::nullopt;
  }

  // The signature covers this digest, not the file's bytes, which is why the record below is
  // tagged "ED", the prehashed form, unlike the key's "Ed".
  auto hash = minisign_prehash(file);
  if (!hash) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, hash->data(), hash->size(), raw + kSecretAt);
  std::string comment_signed(reinterpret_cast<const char*>(signature), sizeof signature);
  comment_signed.append(trusted_comment);
  // The global signature covers the first signature followed by the trusted comment, so a changed
  // comment fails verification.
  unsigned char global[crypto_sign_BYTES];
  crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(comment_signed.data()),
                       comment_signed.size(), raw + kSecretAt);

  // 74 bytes: "ED", the key id, then the 64-byte signature.
  std::string signature_record = "ED";
  signature_record.append(reinterpret_cast<const char*>(raw + kKeyIdAt), 8);
  signature_record.append(reinterpret_cast<const char*>(signature), sizeof signature);
  // Four lines: the untrusted comment, the Base64 signature record, the trusted comment, and the
  // Base64 global signature.
  return "untrusted comment: signature from minisign secret key\n" + base64_encode(signature_record) + "\n" +
         "trusted comment: " + std::string(trusted_comment) + "\n" +
         base64_encode(std::string(reinterpret_cast<const char*>(global), sizeof global)) + "\n";
}

}  // namespace pendro
