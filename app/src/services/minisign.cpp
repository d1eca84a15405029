/*
 * Reads minisign public-key and signature files and checks a file against them with libsodium's
 * Ed25519. Text is split by lines_of, each Base64 line decoded by base64_decode, and the
 * signature's key id compared with the key's before any cryptography. The file is then verified
 * either through its BLAKE2b-512 prehash ("ED") or as its whole content ("Ed"), and the trusted
 * comment through the second, global signature. sodium_ready runs once; while it fails, every
 * entry returns empty, none or unreadable.
 */
#include "services/minisign.h"

#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace pendro {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr std::size_t kSigBytes = crypto_sign_BYTES;

bool sodium_ready() {
  // The local static initializes once, even across threads, and a failed sodium_init is never
  // retried.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The lines of a small text file; a final line without its line feed counts, a CR before LF goes.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // "a\r\nb" gives "a" and "b"; "a\n" gives only "a", since the loop ends once the text is used
  // up; "a\n\nb" keeps the empty middle line.
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

struct FileCloser {
  // unique_ptr calls this only for a non-null pointer, so a failed fopen is never closed.
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::optional<std::string> whole_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // The whole file is read into memory with no size limit.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::optional<std::array<std::uint8_t, 64>> minisign_prehash(const std::filesystem::path& file) {
  // The fixed 64-byte array relies on this being libsodium's largest output.
  static_assert(crypto_generichash_BYTES_MAX == 64);
  if (!sodium_ready()) return std::nullopt;
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
  if (!in) return std::nullopt;
  crypto_generichash_state state;
  // No key, and the largest output length, matching minisign's prehash.
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<unsigned char> buffer(64 * 1024);
  std::size_t got = 0;
  // Reads 64 KiB at a time until fread returns 0; ferror then tells a read error from the end of
  // the file.
  while ((got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0) {
    crypto_generichash_update(&state, buffer.data(), got);
  }
  if (std::ferror(in.get())) return std::nullopt;
  std::array<std::uint8_t, 64> hash{};
  crypto_generichash_final(&state, hash.data(), hash.size());
  return hash;
}

std::string base64_encode(std::string_view bytes) {
  if (!sodium_ready()) return {};
  // The length includes the terminating zero; 3 bytes give 5, four characters and the zero.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  if (!sodium_ready()) return std::nullopt;
  // Room for every full group of four plus a partial one: 56 characters give 45 bytes, above the
  // 42 they can decode to.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::string key_id_hex(const std::array<std::uint8_t, 8>& key_id) {
  // minisign reads the id as a little-endian number.
  std::uint64_t value = 0;
  // key_id[7] ends up as the most significant byte: bytes 01 00 00 00 00 00 00 00 print as
  // "0000000000000001".
  for (int i = 7; i >= 0; --i) value = (value << 8) | key_id[static_cast<std::size_t>(i)];
  char text[17];
  // 16 digits plus the terminating zero fill the 17 characters.
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(value));
  return text;
}

std::optional<MinisignPublicKey> parse_public_key_file(std::string_view text) {
  auto lines = lines_of(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Trailing empty lines were dropped, so exactly the comment line and the key line must remain.
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) return std::nullopt;
  auto raw = base64_decode(lines[1]);
  // 42 bytes: the two-byte algorithm "Ed", the 8-byte key id, and the 32-byte key.
  if (!raw || raw->size() != 2 + 8 + 32 || raw->compare(0, 2, "Ed") != 0) return std::nullopt;
  MinisignPublicKey key;
  std::copy(raw->begin() + 2, raw->begin() + 10, key.key_id.begin());
  std::copy(raw->begin() + 10, raw->end(), key.key.begin());
  return key;
}

std::optional<MinisignPublicKey> parse_public_key_setting(std::string_view base64_text) {
  while (!base64_text.empty() && (base64_text.back() == '\n' || base64_text.back() == ' ')) base64_text.remove_suffix(1);
  auto text = base64_decode(base64_text);
  if (!text) return std::nullopt;
  // The setting is decoded twice: once here into the file's text, then the key line inside it.
  return parse_public_key_file(*text);
}

SignatureCheck verify_file_signature(const std::filesystem::path& file, std::string_view signature_file_text,
                                     const MinisignPublicKey& key) {
  if (!sodium_ready()) return SignatureCheck::unreadable;
  auto lines = lines_of(signature_file_text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Four lines: untrusted comment, signature, trusted comment, global signature.
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return SignatureCheck::unreadable;
  }
  auto signature = base64_decode(lines[1]);
  auto global = base64_decode(lines[3]);
  // The signature line decodes to 74 bytes (algorithm, key id, 64-byte signature) and the global
  // line to the bare 64.
  if (!signature || signature->size() != 2 + 8 + kSigBytes || !global || global->size() != kSigBytes) {
    return SignatureCheck::unreadable;
  }
  const std::string_view algorithm = std::string_view(*signature).substr(0, 2);
  if (algorithm != "ED" && algorithm != "Ed") return SignatureCheck::unreadable;
  // Compared byte for byte, so a signature from another key reports other_key without any
  // cryptography.
  if (signature->compare(2, 8, reinterpret_cast<const char*>(key.key_id.data()), 8) != 0) {
    return SignatureCheck::other_key;
  }
  const auto* sig = reinterpret_cast<const unsigned char*>(signature->data() + 10);

  bool file_ok = false;
  // "ED" signs the 64-byte prehash; "Ed" signs the whole file, which is read into memory.
  if (algorithm == "ED") {
    auto hash = minisign_prehash(file);
    if (!hash) return SignatureCheck::no_file;
    file_ok = crypto_sign_verify_detached(sig, hash->data(), hash->size(), key.key.data()) == 0;
  } else {
    auto content = whole_file(file);
    if (!content) return SignatureCheck::no_file;
    file_ok = crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(content->data()),
                                          content->size(), key.key.data()) == 0;
  }
  // The trusted comment is checked only once the file itself has verified.
  if (!file_ok) return SignatureCheck::mismatch;

  // The trusted comment is bound to the signature by the second one.
  std::string signed_comment(reinterpret_cast<const char*>(sig), kSigBytes);
  // The global signature covers the 64 signature bytes followed by the comment text after its
  // prefix.
  signed_comment.append(lines[2].substr(kTrusted.size()));
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()), signed_comment.size(),
                                  key.key.data()) != 0) {
    return SignatureCheck::mismatch;
  }
  return SignatureCheck::valid;
}

}  // namespace pendro
